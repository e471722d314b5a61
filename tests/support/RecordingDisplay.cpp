/*
 * Stores the text of a display call twice: in the list for its kind and, with a prefix, in one
 * list that keeps the order across kinds.
 */
#include "RecordingDisplay.h"

namespace seqwright::test {

void RecordingDisplay::SetStatusText(std::string_view text) {
    statuses.emplace_back(text);
    events.push_back("status " + std::string(text));
}

void RecordingDisplay::SetPercentText(std::string_view text) {
    percents.emplace_back(text);
    events.push_back("percent " + std::string(text));
}

void RecordingDisplay::ShowNotice(std::string_view text) {
    notices.emplace_back(text);
    events.push_back("notice " + std::string(text));
}

bool RecordingDisplay::Create1SeqTicked() {
    // Counted from 0: tickedAt gets 0 for the first question, 1 for the second.
    const int call = tickedCalls++;
    events.push_back("asked 1-SEQ");
    return tickedAt ? tickedAt(call) : ticked;
}

}  // namespace seqwright::test
