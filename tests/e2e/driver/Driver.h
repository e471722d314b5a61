#pragma once
// Drives another process's windows as a user would, from outside: finds its
// windows, reads their texts and states, posts clicks, answers its message
// boxes and types into its Open dialog. Every wait has a deadline.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WinText.h"

namespace seqwright::e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

// Generous enough for a loaded machine, short enough to fail a hung program
// well within CTest's timeout.
inline constexpr Duration kWindowTimeout = 15s;

// Texts are UTF-8 on our side, UTF-16 at the windows.
using win::Narrow;
using win::Widen;

// Asks `done` every `step` until it returns true or `timeout` has passed;
// returns its last answer.
bool WaitUntil(const std::function<bool()>& done, Duration timeout, Duration step = 10ms);

// A program started for a test. It never outlives the object: whatever is
// still running at the end is terminated.
class Process {
  public:
    // `exe` may be a Unix path (Wine maps / to Z:); `arguments` go on the
    // command line as they are, after the quoted program path.
    static Process Launch(const std::wstring& exe, const std::wstring& workFolder,
                          const std::wstring& arguments = {});

    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;
    ~Process();

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    bool Running() const;
    // True once the process has ended within `timeout`.
    bool WaitForExit(Duration timeout) const;
    DWORD ExitCode() const;
    void Terminate();

  private:
    Process() = default;
    HANDLE process_ = nullptr;
    HANDLE job_ = nullptr;
    DWORD id_ = 0;
};

// Windows path form of a path that may be a Unix one: /a/b -> Z:\a\b.
std::wstring WindowsPath(std::wstring path);

// ---- Finding windows -------------------------------------------------------

// Visible top-level windows of the process; with `className`, of that class.
std::vector<HWND> TopLevelWindows(DWORD processId, const wchar_t* className = nullptr);
// The first visible top-level window of the process with that class and, when
// given, that caption; null when none appeared before the deadline or the
// process ended.
HWND WaitForWindow(const Process& process, const wchar_t* className,
                   const wchar_t* caption = nullptr, Duration timeout = kWindowTimeout);
// Every descendant of `parent`, in the order EnumChildWindows gives.
std::vector<HWND> Descendants(HWND parent);
// The descendant with that control id, or null.
HWND DescendantById(HWND parent, int id);
// For failure messages: the process's top-level windows with class and caption.
std::string DescribeWindows(DWORD processId);

// ---- Reading ---------------------------------------------------------------

std::wstring ClassOf(HWND window);
// The full text, read through WM_GETTEXT into a buffer grown until it fits.
std::wstring TextOf(HWND window);
int CheckState(HWND checkBox);  // BST_*, or -1 when the window did not answer
// Returns once the window's thread is back in its message loop.
bool Sync(HWND window, Duration timeout = kWindowTimeout);

struct GuiState {
    HWND active = nullptr;
    HWND focus = nullptr;
};
GuiState GuiStateOf(HWND anyWindowOfThread);

// Sizes in pixels; rectangles as left, top, width, height.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};
std::string ToString(const Box& box);
Box WindowBox(HWND window);  // outer rectangle on the screen
Box ClientBox(HWND window);  // client area on the screen
// The outer rectangle of `child` in the client coordinates of `container`.
Box BoxIn(HWND child, HWND container);

// ---- Acting ----------------------------------------------------------------

// Posted, never sent: a click handler that runs modal loops returns only when
// they end, and a sent click would block the test until then.
void PostClick(HWND button);
void PostCommand(HWND window, int id);

// ---- Message boxes ---------------------------------------------------------

struct MessageBoxView {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::wstring title;
    std::wstring text;
    std::vector<int> buttons;  // ids of the visible buttons, left to right
    HWND iconControl = nullptr;
    bool hasIcon = false;
};

// A visible #32770 box of the process with the static text of a message box
// (not an Open dialog). `except` is skipped: a box just answered may not have
// gone yet.
std::optional<MessageBoxView> WaitForMessageBox(const Process& process,
                                                Duration timeout = kWindowTimeout,
                                                HWND except = nullptr);
std::optional<MessageBoxView> ReadMessageBox(HWND box);
// Clicks the button and waits for the box to go.
bool Answer(const MessageBoxView& box, int buttonId, Duration timeout = kWindowTimeout);
// True when `icon`, drawn `size` pixels square, shows somewhere on the screen
// within `area` (its transparent pixels are not compared).
bool ShowsIcon(const Box& area, HICON icon, int size, std::string* why = nullptr);
// True when the box's icon, as drawn on the screen, is the system icon `id`
// (IDI_QUESTION, IDI_ERROR, ...) as this process draws it.
bool ShowsSystemIcon(const MessageBoxView& box, const wchar_t* id, std::string* why = nullptr);

// ---- The Open dialog -------------------------------------------------------

struct OpenDialogView {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::wstring title;
    std::wstring fileName;  // the text of the file-name box
    std::wstring filter;    // the selected entry of the file type box
    int filterCount = 0;
};

// A visible #32770 window of the process with the file-name box.
std::optional<OpenDialogView> WaitForOpenDialog(const Process& process,
                                                Duration timeout = kWindowTimeout);
// Types `path` into the file-name box, checks it arrived, presses Open and
// waits for the dialog to go.
bool ChooseInOpenDialog(const OpenDialogView& dialog, const std::wstring& path,
                        Duration timeout = kWindowTimeout);
bool CancelOpenDialog(const OpenDialogView& dialog, Duration timeout = kWindowTimeout);

// ---- Screenshots -----------------------------------------------------------

// SEQWRIGHT_ARTIFACTS, else the temporary folder's seqwright-artifacts.
std::wstring ArtifactsFolder();
// Pixels of the screen within `area` (the whole screen without one), 24 bits,
// rows top-down, each row padded to 4 bytes as in a DIB.
struct Capture {
    int width = 0, height = 0;
    std::vector<BYTE> bgr;
    int Stride() const { return (width * 3 + 3) & ~3; }
};
Capture CaptureScreen(const std::optional<Box>& area = std::nullopt);
// Saves the capture as <ArtifactsFolder>\<name>.bmp; returns the path, or
// empty when it could not be written.
std::wstring SaveScreenshot(const std::wstring& name,
                            const std::optional<Box>& area = std::nullopt);
// The window's outer rectangle, once it has painted itself.
std::wstring SaveScreenshot(const std::wstring& name, HWND window);

}  // namespace seqwright::e2e
