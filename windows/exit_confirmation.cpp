#include "windows/exit_confirmation.h"

#include "toolkit/win32/scoped_win.h"

namespace {

const wchar_t kQuestion[] = L"正在游戏是否退出？";
const wchar_t kCaption[] = L"提示";
const wchar_t kDialogClass[] = L"#32770";
const wchar_t kQuestionProperty[] = L"MicroClient.ExitQuestion";

// One open question: the box, its own window procedure, what Yes does. The
// hook watches for the box until it appears; the property leads the box's
// procedure to the question until the box goes.
struct Question {
    const std::function<void()>* onYes = nullptr;
    ScopedHook hook;
    ScopedWindowProperty property;
    HWND box = nullptr;
    WNDPROC boxProc = nullptr;
    bool boxGone = false;
};

// The question whose box is about to be created on this thread. Only one at
// a time: a question stops watching as soon as its own box exists, before a
// second question can start.
Question* g_waiting = nullptr;

LRESULT CALLBACK QuestionBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* question = static_cast<Question*>(::GetPropW(box, kQuestionProperty));
    const WNDPROC boxProc = question->boxProc;
    if (msg == WM_COMMAND && LOWORD(wParam) == IDYES) {
        (*question->onYes)();
        // Yes may have taken the box along with the window that owns it:
        // then there is no box left to answer.
        if (question->boxGone) return 0;
    }
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProc));
        question->property.Reset();
        question->boxGone = true;
    }
    return ::CallWindowProcW(boxProc, box, msg, wParam, lParam);
}

bool IsDialog(HWND window) {
    wchar_t name[16] = {};
    return ::GetClassNameW(window, name, 16) > 0 && ::lstrcmpW(name, kDialogClass) == 0;
}

// Catches the creation of the message box and puts QuestionBoxProc in front
// of its own window procedure.
LRESULT CALLBACK WatchForBox(int code, WPARAM wParam, LPARAM lParam) {
    Question* question = g_waiting;
    if (code == HCBT_CREATEWND && question != nullptr && IsDialog(reinterpret_cast<HWND>(wParam))) {
        HWND box = reinterpret_cast<HWND>(wParam);
        g_waiting = nullptr;
        question->hook.Reset();
        if (question->property.Set(box, kQuestionProperty, question)) {
            question->box = box;
            question->boxProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuestionBoxProc)));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int AskToExit(HWND owner, const std::function<void()>& onYes) {
    Question question;
    question.onYes = &onYes;
    question.hook.Reset(::SetWindowsHookExW(WH_CBT, &WatchForBox, nullptr, ::GetCurrentThreadId()));
    if (question.hook) g_waiting = &question;
    const int answer = ::MessageBoxW(owner, kQuestion, kCaption, MB_YESNO | MB_ICONINFORMATION);
    if (question.hook) {
        // The box was never made (the call failed): stop watching.
        question.hook.Reset();
        g_waiting = nullptr;
    }
    // Without a watched box the answer is acted on when it comes back.
    if (question.box == nullptr && answer == IDYES) onYes();
    return answer;
}
