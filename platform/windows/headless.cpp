// The headless front end: a script of input events that a test posts before it
// runs the code under test, the answers for message boxes and file dialogs, and
// the records of what was shown (message boxes, file dialogs, help requests, the
// screen as rendered when a modal loop waited). No terminal is needed.
#include "platform/windows/headless.h"
#include "platform/windows/internal.h"

#include <algorithm>
#include <deque>

namespace win {

namespace {

// Replays input and answers that were queued beforehand and collects what the layer showed, all in
// one Script object. The Post functions append events, and Headless_Wait hands them out in order,
// running WhileWaiting actions itself instead of returning them. Answers for message boxes and
// file dialogs sit in two separate queues, so they do not depend on their place among the events.
// Install must come before posting, because it replaces the whole script and drops whatever was
// queued.
struct FileAnswer {
    bool cancel = false;
    std::string path;
};

struct Script {
    bool installed = false;
    int columns = 80;
    int rows = 24;
    std::deque<InputEvent> events;
    std::deque<int16_t> boxAnswers;
    std::deque<FileAnswer> fileAnswers;
    std::vector<headless::MessageBoxRecord> boxes;
    std::vector<headless::FileDialogRecord> files;
    std::vector<headless::HelpRecord> help;
    std::string lastWaitScreen;
    // Set when a wait finds the queue empty, not when the last event is taken; only replacing the
    // script clears it.
    bool exhausted = false;
};

Script &script()
{
    static Script s;
    return s;
}

void post(InputEvent event) { script().events.push_back(std::move(event)); }

// Serves every kind of event, not just keys; the caller fills in the fields its kind uses.
InputEvent keyEvent(EventKind kind)
{
    InputEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

bool Headless_Wait(InputEvent &event)
{
    Script &s = script();
    for (;;) {
        if (s.events.empty()) {
            s.exhausted = true;
            return false;
        }
        // The event leaves the queue before its action runs, so an action can post further events,
        // and this same loop will reach them.
        event = std::move(s.events.front());
        s.events.pop_front();
        if (event.kind != EventKind::WhileWaiting)
            break;
        // WaitForInput has let go of the window lock by now, so the action runs without it. The
        // saved wait screen is not renewed between actions.
        if (event.whileWaiting)
            event.whileWaiting();
    }
    // The new size is stored before the event is returned, so Headless_Size already reports it
    // when the loop handles the resize. Negative sizes become 0: PostResize(-5, 10) leaves 0 x 10,
    // while the event keeps -5.
    if (event.kind == EventKind::Resize) {
        s.columns = std::max<int>(event.column, 0);
        s.rows = std::max<int>(event.row, 0);
    }
    return true;
}

bool Headless_TakeMessageBoxAnswer(int16_t &answer)
{
    Script &s = script();
    // With no answer queued the output is left untouched, and the caller has to choose a result.
    if (s.boxAnswers.empty())
        return false;
    answer = s.boxAnswers.front();
    s.boxAnswers.pop_front();
    return true;
}

bool Headless_TakeFileAnswer(bool &cancel, std::string &path)
{
    Script &s = script();
    if (s.fileAnswers.empty())
        return false;
    cancel = s.fileAnswers.front().cancel;
    path = s.fileAnswers.front().path;
    s.fileAnswers.pop_front();
    return true;
}

void Headless_RecordMessageBox(const headless::MessageBoxRecord &record) { script().boxes.push_back(record); }
void Headless_RecordFileDialog(const headless::FileDialogRecord &record) { script().files.push_back(record); }
void Headless_RecordHelp(const headless::HelpRecord &record) { script().help.push_back(record); }
// WaitForInput calls this before each headless wait, so only the latest screen is kept.
void Headless_SetLastWaitScreen(const std::string &screen) { script().lastWaitScreen = screen; }

void Headless_Size(int &columns, int &rows)
{
    columns = script().columns;
    rows = script().rows;
}

namespace headless {

void Install(int16_t columns, int16_t rows)
{
    Script &s = script();
    // Assigns into the existing object, so references from script() stay valid while queues,
    // records and the exhausted mark are all reset.
    s = Script();
    s.installed = true;
    s.columns = std::max<int16_t>(columns, 0);
    s.rows = std::max<int16_t>(rows, 0);
}

// Clears the installed mark too, so CurrentFrontEnd goes back to testing for a terminal.
void Uninstall() { script() = Script(); }

bool Installed() { return script().installed; }

void PostKey(WORD virtualKey, WORD modifiers)
{
    InputEvent e = keyEvent(EventKind::Key);
    e.key = virtualKey;
    e.modifiers = modifiers;
    post(std::move(e));
}

void PostChar(char character, WORD modifiers)
{
    InputEvent e = keyEvent(EventKind::Char);
    // Goes through unsigned char so that a byte above 127 is not sign-extended: where char is
    // signed, byte 0xE4 is -28 but is stored as 228.
    e.key = static_cast<unsigned char>(character);
    e.modifiers = modifiers;
    post(std::move(e));
}

void PostText(const char *text)
{
    // A null text posts nothing. Each byte becomes its own event, so a multi-byte character
    // arrives in pieces.
    for (const char *c = text ? text : ""; *c; ++c)
        PostChar(*c);
}

void PostClick(int16_t controlId)
{
    InputEvent e = keyEvent(EventKind::ClickControl);
    e.controlId = controlId;
    post(std::move(e));
}

void PostDoubleClick(int16_t controlId)
{
    InputEvent e = keyEvent(EventKind::DoubleClickControl);
    e.controlId = controlId;
    post(std::move(e));
}

void PostClickLine(int16_t controlId, int16_t line)
{
    InputEvent e = keyEvent(EventKind::ClickLine);
    e.controlId = controlId;
    e.line = line;
    post(std::move(e));
}

void PostDoubleClickLine(int16_t controlId, int16_t line)
{
    InputEvent e = keyEvent(EventKind::DoubleClickLine);
    e.controlId = controlId;
    e.line = line;
    post(std::move(e));
}

void PostClickAt(int16_t column, int16_t row)
{
    InputEvent e = keyEvent(EventKind::Click);
    e.column = column;
    e.row = row;
    post(std::move(e));
}

void PostWheelAt(int16_t column, int16_t row, int16_t lines)
{
    InputEvent e = keyEvent(EventKind::Wheel);
    e.column = column;
    e.row = row;
    // The wheel distance travels in the line field, which the ClickLine events use for a list
    // line.
    e.line = lines;
    post(std::move(e));
}

void PostDoubleClickAt(int16_t column, int16_t row)
{
    InputEvent e = keyEvent(EventKind::DoubleClick);
    e.column = column;
    e.row = row;
    post(std::move(e));
}

void PostCloseBox() { post(keyEvent(EventKind::CloseBox)); }

void PostResize(int16_t columns, int16_t rows)
{
    InputEvent e = keyEvent(EventKind::Resize);
    e.column = columns;
    e.row = rows;
    post(std::move(e));
}

// Unlike a WhileWaiting action, this event is returned by Headless_Wait, and running the check is
// left to the loop that receives it.
void PostCall(std::function<void(HWND activeDialog)> check)
{
    InputEvent e = keyEvent(EventKind::Call);
    e.call = std::move(check);
    post(std::move(e));
}

void PostWhileWaiting(std::function<void()> action)
{
    InputEvent e = keyEvent(EventKind::WhileWaiting);
    e.whileWaiting = std::move(action);
    post(std::move(e));
}

size_t PendingEvents() { return script().events.size(); }
bool ScriptExhausted() { return script().exhausted; }

void AnswerMessageBox(int16_t buttonId) { script().boxAnswers.push_back(buttonId); }

void AnswerFileDialog(const char *path)
{
    FileAnswer a;
    // A null path becomes an empty answer, not a cancel; CancelFileDialog is what sets the cancel
    // mark.
    a.path = path ? path : "";
    script().fileAnswers.push_back(a);
}

void CancelFileDialog()
{
    FileAnswer a;
    a.cancel = true;
    script().fileAnswers.push_back(a);
}

// The references lead into the live script: later records show up through them, and Install or
// Uninstall empties them.
const std::vector<MessageBoxRecord> &MessageBoxes() { return script().boxes; }
const std::vector<FileDialogRecord> &FileDialogs() { return script().files; }
const std::vector<HelpRecord> &HelpRequests() { return script().help; }

// Renders anew at each call, so it shows the present state, whereas LastWaitScreen returns the
// text saved at the last wait.
ScreenGrid Screen()
{
    ScreenGrid grid;
    int columns = 0, rows = 0;
    ScreenSize(columns, rows);
    RenderScreen(grid, static_cast<int16_t>(columns), static_cast<int16_t>(rows));
    return grid;
}

std::string ScreenText() { return Screen().text(); }

const std::string &LastWaitScreen() { return script().lastWaitScreen; }

}  // namespace headless

}  // namespace win
