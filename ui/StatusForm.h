#pragma once
// The progress window (form Status): the status text above a white box in
// which a yellow bar grows behind the percent text.
//
// At most one instance exists, behind one program-wide handle. Any use while
// the handle is empty creates and loads a new, hidden instance; Close
// destroys it and empties the handle, so every repaired file gets a fresh one.
//
// Every text is stored as it is set; the window paints it, and yields, at
// the pace of PaintPace, and at once when it appears, before a notice
// (ShowAsItStands) and before it closes.

#include <windows.h>

#include <string_view>

namespace seqwright::ui::Status {

bool RegisterClasses(HINSTANCE instance);

// Shows the instance, not modal and without an owner, and activates it.
void Show();

// Label1's caption: one line, or two separated by CR LF.
void SetStatusText(std::string_view text);
void RepaintStatusText();

// Label2's caption: a whole number followed by "%".
void SetPercentText(std::string_view text);
void RepaintPercentText();

// Paints the whole window with its texts as they stand and yields, whatever
// the pace; nothing when there is no instance.
void ShowAsItStands();

// Hides and destroys the instance; the next use creates a new one.
void Close();

}  // namespace seqwright::ui::Status
