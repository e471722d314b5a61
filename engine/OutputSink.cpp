/*
 * Turns the fault a sink reports into the error a user reads, passing its code and system error on
 * unchanged.
 */
#include "OutputSink.h"

namespace seqwright {

RepairError OutputError(std::string_view what, const std::string& name, const OutputFault& fault) {
    std::string action;
    switch (fault.step) {
        case OutputStep::Create:
            action = "create ";
            break;
        case OutputStep::Write:
            action = "write ";
            break;
        case OutputStep::Save:
            action = "save ";
            break;
    }
    action.append(what);
    // Only a save puts "as" before the name: "save the FIXED file as", but "write the FIXED file".
    if (fault.step == OutputStep::Save) action.append(" as");
    return {fault.code, fault.systemError, CouldNotText(action, name, fault.reason) + fault.note};
}

}  // namespace seqwright
