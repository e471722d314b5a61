/*
 * Starts a Windows GUI program, finds its windows, and reads and drives them from outside with
 * window messages, for end-to-end tests. A test launches a Process, waits for a window, message
 * box or Open dialog of that process id, then clicks, answers or compares what the screen shows.
 * Reads go out as sent messages with a time limit, while clicks and commands are posted so that a
 * modal dialog they open cannot block the test. Waiting is built on WaitUntil, which polls a
 * condition, and the waits for a window to appear also stop when the program exits. The view
 * structs hold a snapshot plus window handles, so a handle may be stale by the time it is used.
 */
#include "Driver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace seqwright::e2e {

namespace {

constexpr UINT kSendTimeoutMs = 5000;
constexpr int kMessageBoxTextId = 65535;
constexpr int kMessageBoxIconId = 1088;
constexpr int kFileNameBoxId = 1148;  // cmb13
constexpr int kFileTypeBoxId = 1136;  // cmb1

// A send that cannot hang the test on a program that stopped answering.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result,
                     UINT timeoutMs = kSendTimeoutMs) {
    // The API needs somewhere to put the reply even when the caller has no use for it. The return
    // value says only whether the window answered in time; the reply itself goes to `result`.
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                 timeoutMs, result ? result : &ignored) != 0;
}

struct EnumState {
    DWORD processId;
    const wchar_t* className;
    std::vector<HWND>* found;
};

// Returning TRUE keeps the enumeration going, so a window that does not match is skipped rather
// than ending the search. A null class name accepts windows of any class.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != state->processId || !::IsWindowVisible(window)) return TRUE;
    if (state->className && ClassOf(window) != state->className) return TRUE;
    state->found->push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// The file name box sits deeper than the dialog's direct children, so the search covers all
// descendants. The class check keeps a dialog that merely reuses the id from matching.
bool IsOpenDialog(HWND window) {
    const HWND nameBox = DescendantById(window, kFileNameBoxId);
    return nameBox && ClassOf(nameBox) == L"ComboBoxEx32";
}

// Message boxes and Open dialogs share the class #32770, so the Open dialog has to be ruled out
// before the text control is looked for.
bool IsMessageBox(HWND window) {
    if (ClassOf(window) != L"#32770" || IsOpenDialog(window)) return false;
    const HWND text = ::GetDlgItem(window, kMessageBoxTextId);
    return text && ClassOf(text) == L"Static";
}

// Waits for `window` to be gone or hidden, failing early when a dialog of
// its own turns up (a dialog's complaint about what it was given).
bool WaitUntilGone(HWND window, Duration timeout) {
    // A hidden window counts as gone, because a dialog may be hidden some time before it is
    // destroyed.
    return WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, timeout);
}

}  // namespace

// Runs `done` at least once, even with a zero timeout, and once more after the deadline has
// passed. With a timeout of 100 ms and a step of 50 ms it checks at about 0, 50 and 100 ms, then a
// last time. The total can overrun by one step plus the time `done` itself takes.
bool WaitUntil(const std::function<bool()>& done, Duration timeout, Duration step) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(step);
    }
}

// ---- Process ---------------------------------------------------------------

std::wstring WindowsPath(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // A single leading separator means a Unix-style absolute path, which Wine exposes under drive
    // Z:. So /home/a/b.exe becomes Z:\home\a\b.exe, while C:\a, \\server\share, relative and empty
    // paths keep their start.
    if (!path.empty() && path[0] == L'\\' && (path.size() < 2 || path[1] != L'\\')) {
        path = L"Z:" + path;
    }
    return path;
}

Process Process::Launch(const std::wstring& exe, const std::wstring& workFolder,
                        const std::wstring& arguments) {
    Process process;
    const std::wstring path = WindowsPath(exe);
    // The quotes keep a path with spaces together as the first argument. `arguments` is appended
    // as it stands, so the caller quotes whatever needs it. The string must stay writable, since
    // CreateProcessW may modify it.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const std::wstring folder = WindowsPath(workFolder);
    // The program starts suspended so that it joins the job before it runs any code; processes it
    // starts later then normally belong to the job too.
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED, nullptr, folder.empty() ? nullptr : folder.c_str(),
                          &startup, &info)) {
        return process;
    }
    // The job ends the program with the test even if the test itself is
    // killed; where jobs are not supported, the destructor still does.
    process.job_ = ::CreateJobObjectW(nullptr, nullptr);
    if (process.job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // With this limit, closing the last handle to the job kills what is still in it, and the
        // system closes our handle when the test process dies.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(process.job_, JobObjectExtendedLimitInformation, &limits,
                                  sizeof(limits));
        ::AssignProcessToJobObject(process.job_, info.hProcess);
    }
    ::ResumeThread(info.hThread);
    ::CloseHandle(info.hThread);
    // The thread handle is finished with once the thread runs. The process handle is kept for
    // waiting, killing and the exit code, and the destructor closes it.
    process.process_ = info.hProcess;
    process.id_ = info.dwProcessId;
    // Lets the program's first window take the foreground, as a program
    // started from the desktop would.
    ::AllowSetForegroundWindow(info.dwProcessId);
    return process;
}

// The source is left with null handles, so its destructor neither ends the program nor closes the
// handles a second time.
Process::Process(Process&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      job_(std::exchange(other.job_, nullptr)),
      id_(std::exchange(other.id_, 0)) {}

// The program is ended while its handle is still open, because Terminate needs it. Closing the job
// afterwards takes down any child processes left in it.
Process::~Process() {
    Terminate();
    if (process_) ::CloseHandle(process_);
    if (job_) ::CloseHandle(job_);
}

bool Process::Running() const {
    // A wait of zero returns at once, and WAIT_TIMEOUT then means the process has not ended.
    // Without a process the answer is false.
    return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Process::WaitForExit(Duration timeout) const {
    return process_ &&
           ::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// Gives STILL_ACTIVE both while the program runs and when there is no process, so the code means
// something only after WaitForExit has succeeded.
DWORD Process::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_) ::GetExitCodeProcess(process_, &code);
    return code;
}

void Process::Terminate() {
    // A program that has already ended keeps its own exit code; one killed here reports 99.
    // TerminateProcess returns before the process is gone, hence the wait that follows it.
    if (!Running()) return;
    ::TerminateProcess(process_, 99);
    ::WaitForSingleObject(process_, 10000);
}

// ---- Finding windows -------------------------------------------------------

std::vector<HWND> TopLevelWindows(DWORD processId, const wchar_t* className) {
    std::vector<HWND> found;
    EnumState state{processId, className, &found};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return found;
}

// Null `className` or `caption` matches anything; a given caption must match exactly. Returns null
// both on timeout and when the program exits.
HWND WaitForWindow(const Process& process, const wchar_t* className, const wchar_t* caption,
                   Duration timeout) {
    HWND window = nullptr;
    WaitUntil(
        [&] {
            for (HWND candidate : TopLevelWindows(process.Id(), className)) {
                if (!caption || TextOf(candidate) == caption) {
                    window = candidate;
                    return true;
                }
            }
            // The program's exit ends the wait too, as no window can follow. That is why the
            // result is read from `window` and not from what WaitUntil returns.
            return !process.Running();
        },
        timeout);
    return window;
}

// Includes children of children, unlike GetDlgItem, which sees direct children only.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> found;
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND DescendantById(HWND parent, int id) {
    for (HWND child : Descendants(parent)) {
        if (::GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

std::string DescribeWindows(DWORD processId) {
    std::ostringstream out;
    const auto windows = TopLevelWindows(processId);
    if (windows.empty()) out << "(no visible window)";
    for (HWND window : windows) {
        out << "[" << Narrow(ClassOf(window)) << " \"" << Narrow(TextOf(window)) << "\"] ";
    }
    return out.str();
}

// ---- Reading ---------------------------------------------------------------

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(window, name, 256);
    // A window that has gone gives length 0 and so an empty name, which makes class comparisons
    // fail quietly.
    return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// WM_GETTEXT is sent directly because GetWindowText does not fetch the text of controls in another
// process. Empty text, no answer in time and text too long for the largest buffer all give an
// empty string.
std::wstring TextOf(HWND window) {
    // Sizing from WM_GETTEXTLENGTH first would race with the text changing.
    for (std::size_t size = 4096; size <= (1u << 22); size *= 4) {
        std::wstring buffer(size, L'\0');
        DWORD_PTR copied = 0;
        if (!SendWithTimeout(window, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer.data()),
                             &copied)) {
            return {};
        }
        // The reply leaves out the terminator, so 4095 characters in a buffer of 4096 may be a
        // cut-off text and the next size, 16384, is tried. A reply of 4094 proves that everything
        // fitted.
        if (copied + 1 < size) {
            buffer.resize(copied);
            return buffer;
        }
    }
    return {};
}

// -1 means no answer, which keeps it apart from 0, the unchecked state.
int CheckState(HWND checkBox) {
    DWORD_PTR state = 0;
    if (!SendWithTimeout(checkBox, BM_GETCHECK, 0, 0, &state)) return -1;
    return static_cast<int>(state);
}

// WM_NULL does nothing, but its reply shows that the window's thread has left the handler it was
// in and takes messages again. Posted messages and paints may still be waiting.
bool Sync(HWND window, Duration timeout) {
    return SendWithTimeout(window, WM_NULL, 0, 0, nullptr, static_cast<UINT>(timeout.count()));
}

// Asks about the thread that owns the window, since GetFocus and GetActiveWindow report only on
// the calling thread. Failure gives an empty state.
GuiState GuiStateOf(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = ::GetWindowThreadProcessId(anyWindowOfThread, nullptr);
    if (!::GetGUIThreadInfo(thread, &info)) return {};
    return {info.hwndActive, info.hwndFocus};
}

std::string ToString(const Box& box) {
    std::ostringstream out;
    out << "(" << box.left << ", " << box.top << ", " << box.width << " x " << box.height << ")";
    return out.str();
}

namespace {
// Right and bottom lie just outside the rectangle, so plain differences give the size: (10, 20,
// 110, 70) becomes 100 x 50 at (10, 20).
Box FromRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}
}  // namespace

Box WindowBox(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return FromRect(rect);
}

// The client rectangle starts at (0, 0), so its two corners are mapped as points to screen
// coordinates, which makes it comparable with WindowBox.
Box ClientBox(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return FromRect(rect);
}

// The result is relative to the container's client area, so a child that sticks out to the left or
// top gets negative values.
Box BoxIn(HWND child, HWND container) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&rect), 2);
    return FromRect(rect);
}

// ---- Acting ----------------------------------------------------------------

void PostClick(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

// Sends what a clicked button would. An id with no control behind it, such as a menu item, gives a
// null handle and a zero notification code, which is also what a menu sends.
void PostCommand(HWND window, int id) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
}

// ---- Message boxes ---------------------------------------------------------

std::optional<MessageBoxView> ReadMessageBox(HWND box) {
    if (!::IsWindow(box) || !IsMessageBox(box)) return std::nullopt;
    MessageBoxView view;
    view.window = box;
    view.owner = ::GetWindow(box, GW_OWNER);
    view.title = TextOf(box);
    view.text = TextOf(::GetDlgItem(box, kMessageBoxTextId));
    std::vector<std::pair<int, int>> buttons;  // left, id
    for (HWND child : Descendants(box)) {
        if (ClassOf(child) == L"Button" && ::IsWindowVisible(child)) {
            buttons.emplace_back(WindowBox(child).left, ::GetDlgCtrlID(child));
        }
    }
    // Puts the buttons in the order they appear from left to right, which enumeration does not
    // promise. Yes (6) at 300 and No (7) at 400 give 6, 7.
    std::sort(buttons.begin(), buttons.end());
    for (const auto& [left, id] : buttons) view.buttons.push_back(id);
    view.iconControl = ::GetDlgItem(box, kMessageBoxIconId);
    if (view.iconControl && ::IsWindowVisible(view.iconControl)) {
        // The icon control can exist without an image, so it is asked for its icon. No answer in
        // time leaves 0 and counts as no icon.
        DWORD_PTR icon = 0;
        SendWithTimeout(view.iconControl, STM_GETICON, 0, 0, &icon);
        view.hasIcon = icon != 0;
    }
    return view;
}

// `except` lets a caller wait for a second box while one it already knows is still open. The
// result is empty on timeout or when the program exits.
std::optional<MessageBoxView> WaitForMessageBox(const Process& process, Duration timeout,
                                                HWND except) {
    std::optional<MessageBoxView> found;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows(process.Id(), L"#32770")) {
                if (window == except || !IsMessageBox(window)) continue;
                // The text is set after the box shows; a sync lets it settle.
                Sync(window);
                // The box may close between being listed and being read; an empty view then lets
                // the search go on.
                found = ReadMessageBox(window);
                if (found) return true;
            }
            return !process.Running();
        },
        timeout);
    return found;
}

// False means that the box has no such button, or that it was still visible when the time ran out.
bool Answer(const MessageBoxView& box, int buttonId, Duration timeout) {
    const HWND button = ::GetDlgItem(box.window, buttonId);
    if (!button) return false;
    PostClick(button);
    return WaitUntilGone(box.window, timeout);
}

namespace {

// A 24-bit top-down DIB section selected into a memory DC.
class DrawingSurface {
  public:
    DrawingSurface(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, so a pixel's offset is y * stride +
        // x * 3.
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        dc_ = ::CreateCompatibleDC(nullptr);
        // GDI owns the memory behind `bits_` and frees it with the bitmap.
        bitmap_ = ::CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
    }
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    ~DrawingSurface() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    HDC Dc() const { return dc_; }
    // Must be true before Pixels is called, which reads through `bits_`.
    bool Ok() const { return bits_ != nullptr; }
    // GDI may batch drawing calls, so they are flushed before the memory is read. The pixels are
    // copied and outlive the surface.
    Capture Pixels() const {
        ::GdiFlush();
        Capture capture;
        capture.width = width_;
        capture.height = height_;
        const auto* first = static_cast<const BYTE*>(bits_);
        capture.bgr.assign(first, first + static_cast<std::size_t>(capture.Stride()) * height_);
        return capture;
    }

  private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

Capture IconOn(HICON icon, int size, COLORREF background) {
    DrawingSurface surface(size, size);
    if (!surface.Ok()) return {};
    const RECT all{0, 0, size, size};
    const HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(surface.Dc(), &all, brush);
    ::DeleteObject(brush);
    ::DrawIconEx(surface.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    return surface.Pixels();
}

// Allows 40 steps in each colour channel separately: 200 against 240 is near, 200 against 241 is
// not.
bool Near(const BYTE* a, const BYTE* b) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int{a[c]} - int{b[c]}) > 40) return false;
    }
    return true;
}

}  // namespace

// Tries every position in `area` where the icon fits and stops at the first match. It compares
// real screen pixels, so a window covering the area makes it fail. `why` is written only on
// failure.
bool ShowsIcon(const Box& area, HICON icon, int size, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!icon) return fail("no icon to look for");
    const Capture shown = CaptureScreen(area);
    // Drawn on black and on white: where both agree the icon covers the
    // pixel fully, and only those pixels are compared.
    const Capture onBlack = IconOn(icon, size, RGB(0, 0, 0));
    const Capture onWhite = IconOn(icon, size, RGB(255, 255, 255));
    if (shown.width < size || shown.height < size || onBlack.width != size) {
        return fail("the area " + ToString(area) + " cannot hold the icon");
    }
    std::vector<std::size_t> opaque;  // offsets of the covered pixels
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * onBlack.Stride() + x * 3;
            // A fully transparent pixel comes out as 0 on black and 255 on white, and a partly
            // covered one also differs, so both are left out.
            if (std::equal(&onBlack.bgr[at], &onBlack.bgr[at] + 3, &onWhite.bgr[at]))
                opaque.push_back(at);
        }
    }
    if (opaque.empty()) return fail("the icon has no opaque pixel");
    std::size_t fewest = opaque.size();
    for (int top = 0; top + size <= shown.height; ++top) {
        for (int left = 0; left + size <= shown.width; ++left) {
            std::size_t differing = 0;
            for (const std::size_t at : opaque) {
                // The offset is turned back into x and y because the screen capture is usually
                // wider than the icon and has another stride.
                const std::size_t y = at / onBlack.Stride(), x = (at % onBlack.Stride()) / 3;
                const std::size_t there = (top + y) * shown.Stride() + (left + x) * 3;
                if (!Near(&shown.bgr[there], &onBlack.bgr[at])) ++differing;
            }
            fewest = std::min(fewest, differing);
            // One opaque pixel in twenty may differ. With 800 opaque pixels, 40 pass (40 * 20 =
            // 800) and 41 do not (820). Below 20 opaque pixels every one has to match.
            if (differing * 20 <= opaque.size()) return true;
        }
    }
    return fail("nowhere in " + ToString(area) + ": at best " + std::to_string(fewest) + " of " +
                std::to_string(opaque.size()) + " pixels differ");
}

bool ShowsSystemIcon(const MessageBoxView& box, const wchar_t* id, std::string* why) {
    if (!box.hasIcon) {
        if (why) *why = "the box shows no icon";
        return false;
    }
    ::RedrawWindow(box.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The redraw has to reach the screen before it is captured. The pause leaves time for
    // painting, and the second sync waits for a handler still running.
    Sync(box.window);
    std::this_thread::sleep_for(150ms);
    Sync(box.window);
    const int size = ::GetSystemMetrics(SM_CXICON);
    // The icon is a shared system one, so it is not destroyed afterwards.
    return ShowsIcon(WindowBox(box.iconControl), ::LoadIconW(nullptr, id), size, why);
}

// ---- The Open dialog -------------------------------------------------------

namespace {

// The extended combo box wraps another combo box, which holds the edit, so the search goes through
// its descendants.
HWND FileNameEdit(HWND dialog) {
    const HWND nameBox = DescendantById(dialog, kFileNameBoxId);
    if (!nameBox) return nullptr;
    for (HWND child : Descendants(nameBox)) {
        if (ClassOf(child) == L"Edit") return child;
    }
    return nullptr;
}

}  // namespace

std::optional<OpenDialogView> WaitForOpenDialog(const Process& process, Duration timeout) {
    std::optional<OpenDialogView> found;
    WaitUntil(
        [&] {
            for (HWND window : TopLevelWindows(process.Id(), L"#32770")) {
                if (!IsOpenDialog(window)) continue;
                const HWND edit = FileNameEdit(window);
                // A dialog still being built may lack its edit; the next poll looks again.
                if (!edit) continue;
                // Its controls are filled in while it initialises.
                Sync(window);
                OpenDialogView view;
                view.window = window;
                view.owner = ::GetWindow(window, GW_OWNER);
                view.title = TextOf(window);
                view.fileName = TextOf(edit);
                // The file type box is optional: without it the view keeps its initial filter
                // values.
                if (const HWND types = DescendantById(window, kFileTypeBoxId)) {
                    view.filter = TextOf(types);
                    DWORD_PTR count = 0;
                    SendWithTimeout(types, CB_GETCOUNT, 0, 0, &count);
                    view.filterCount = static_cast<int>(count);
                }
                found = view;
                return true;
            }
            return !process.Running();
        },
        timeout);
    return found;
}

// Returns true only if the dialog closed without a complaint. After a complaint both the dialog
// and its box stay open for the caller to deal with.
bool ChooseInOpenDialog(const OpenDialogView& dialog, const std::wstring& path, Duration timeout) {
    const HWND edit = FileNameEdit(dialog.window);
    if (!edit) return false;
    // The text is read back before OK is pressed, so the dialog never acts on a name it did not
    // take over in full.
    if (!SendWithTimeout(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), nullptr) ||
        TextOf(edit) != path) {
        return false;
    }
    PostCommand(dialog.window, IDOK);
    // A complaint ends the wait just as closing does, so this flag tells the two apart afterwards.
    bool complained = false;
    const bool gone = WaitUntil(
        [&] {
            if (!::IsWindow(dialog.window) || !::IsWindowVisible(dialog.window)) return true;
            // The dialog's own box about the name ("File does not exist").
            DWORD process = 0;
            ::GetWindowThreadProcessId(dialog.window, &process);
            for (HWND box : TopLevelWindows(process, L"#32770")) {
                // Ownership separates the dialog's own box from other dialogs of the same process.
                if (::GetWindow(box, GW_OWNER) == dialog.window) complained = true;
            }
            return complained;
        },
        timeout);
    return gone && !complained;
}

bool CancelOpenDialog(const OpenDialogView& dialog, Duration timeout) {
    PostCommand(dialog.window, IDCANCEL);
    return WaitUntilGone(dialog.window, timeout);
}

// ---- Screenshots -----------------------------------------------------------

std::wstring ArtifactsFolder() {
    wchar_t buffer[MAX_PATH * 2] = {};
    std::wstring folder;
    const DWORD length = ::GetEnvironmentVariableW(L"SEQWRIGHT_ARTIFACTS", buffer, MAX_PATH * 2);
    // The call returns 0 when the variable is unset or empty, and the size it needs when the
    // buffer is too small; both cases fall back to the temp folder, whose path already ends in a
    // backslash.
    if (length > 0 && length < MAX_PATH * 2) {
        folder = WindowsPath(buffer);
    } else {
        ::GetTempPathW(MAX_PATH * 2, buffer);
        folder = std::wstring(buffer) + L"seqwright-artifacts";
    }
    // A folder that cannot be created is not reported here; it shows when SaveScreenshot fails to
    // open its file.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
    return folder;
}

// Without an area the primary screen is captured. Positions are screen coordinates, as WindowBox
// and ClientBox return them.
Capture CaptureScreen(const std::optional<Box>& area) {
    Box box =
        area.value_or(Box{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    Capture capture;
    if (box.width <= 0 || box.height <= 0) return capture;
    capture.width = box.width;
    capture.height = box.height;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = box.width;
    bmi.bmiHeader.biHeight = -box.height;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, box.width, box.height, screen, box.left, box.top, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    const auto* first = static_cast<const BYTE*>(bits);
    // The pixels must be copied before the bitmap is deleted, since its memory goes with it.
    capture.bgr.assign(first, first + static_cast<std::size_t>(capture.Stride()) * box.height);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return capture;
}

std::wstring SaveScreenshot(const std::wstring& name, HWND window) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Paint messages come after sent ones: a short pause lets them run.
    Sync(window);
    std::this_thread::sleep_for(150ms);
    Sync(window);
    // The size is taken after the pause, so a window that resized meanwhile is captured at its new
    // size.
    return SaveScreenshot(name, WindowBox(window));
}

// `name` comes without folder or extension, and an existing file of that name is overwritten. An
// empty path means that nothing usable was captured or that writing failed.
std::wstring SaveScreenshot(const std::wstring& name, const std::optional<Box>& area) {
    const Capture capture = CaptureScreen(area);
    if (capture.width <= 0) return {};
    const std::wstring path = ArtifactsFolder() + L"\\" + name + L".bmp";
    const auto imageBytes = static_cast<DWORD>(capture.bgr.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // A 24-bit bitmap has no colour table, so the pixels follow the two headers directly, at byte
    // 14 + 40 = 54.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = capture.width;
    info.biHeight = capture.height;  // bottom-up: what every viewer reads
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageBytes;
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    // The capture has its top row first but the file wants the bottom row first, so a height of 3
    // writes rows 2, 1, 0.
    for (int row = capture.height - 1; row >= 0; --row) {
        out.write(reinterpret_cast<const char*>(capture.bgr.data()) +
                      static_cast<std::ptrdiff_t>(row) * capture.Stride(),
                  capture.Stride());
    }
    // Opening is not checked separately: a stream that failed to open stays in a failed state
    // through the writes and gives an empty path here.
    return out.good() ? path : std::wstring();
}

}  // namespace seqwright::e2e
