// The question before a running session ends, answered offscreen.
#include "Core/shell/ui/ApplicationMessageBoxes.h"
#include "Core/shell/ui/QuestionBox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "libraries/ui/Label.h"
#include "platform/win32/MessageBox.h"

namespace
{
using namespace Rux::Shell;

// Acts on the box once it is shown.
void WhenShown(CQuestionBox& box, std::function<void(CQuestionBox&)> act)
{
    // The zero timer fires only when an event loop runs, so this must be called before DoModal(),
    // whose loop then delivers it. The box is also the timer's context object, so a box destroyed
    // earlier drops the pending call. `act` is captured by copy because the parameter is gone by
    // then.
    QTimer::singleShot(0, &box, [&box, act]() { act(box); });
}

struct QuestionBoxCase
{
    const char* what;
    bool withCheck;
    // Reaches the constructor only in rows with a check box; the others leave it 0, the state
    // expected of them afterwards.
    int initial;
    bool tick;    // toggle the check box before answering
    bool pressOk; // OK, else Cancel
    int answer;
    // Expected m_checkState after the box has closed: the toggled state on OK, `initial` on
    // Cancel.
    int checkState;
};

TEST(QuestionBoxTest, AnswersAndCheckState)
{
    const QuestionBoxCase cases[] = {
        {"no check box, OK", false, 0, false, true, IDOK, 0},
        {"no check box, Cancel", false, 0, false, false, IDCANCEL, 0},
        {"ticked, OK", true, 0, true, true, IDOK, 1},
        {"untick, OK", true, 1, true, true, IDOK, 0},
        {"ticked, Cancel keeps the initial state", true, 0, true, false, IDCANCEL, 0},
        {"untick, Cancel keeps the initial state", true, 1, true, false, IDCANCEL, 1},
    };
    for (const QuestionBoxCase& c : cases)
    {
        // The one-argument constructor makes the box without a visible check box. CheckBox() still
        // returns a widget there, which the step below relies on when it asks for its visibility.
        std::unique_ptr<CQuestionBox> box =
            c.withCheck ? std::make_unique<CQuestionBox>("End?", c.initial) : std::make_unique<CQuestionBox>("End?");
        bool checkVisible = false;
        WhenShown(*box, [&](CQuestionBox& b) {
            // Read while the box is up: isVisible() is false for a child of a hidden window, so
            // after DoModal() it could not tell the two kinds of box apart.
            checkVisible = b.CheckBox()->isVisible();
            if (c.tick)
                b.CheckBox()->click();
            (c.pressOk ? b.OkButton() : b.CancelButton())->click();
        });
        EXPECT_EQ(box->DoModal(), c.answer) << c.what;
        // With initial 1 and a tick the widget goes to 0: OK stores that 0, while Cancel leaves
        // the member at 1.
        EXPECT_EQ(box->m_checkState, c.checkState) << c.what;
        EXPECT_EQ(checkVisible, c.withCheck) << c.what;
    }
}

TEST(QuestionBoxTest, EscapeCancelsAndTheBoxIsApplicationModal)
{
    CQuestionBox box(kEndOnlineSession, 1);
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box.MessageLabel()->GetText(), QString(kEndOnlineSession));
    EXPECT_EQ(box.windowTitle(), QString("Controller"));
    WhenShown(box, [](CQuestionBox& b) {
        // Toggles the widget from 1 to 0 first, so that a final m_checkState of 1 shows that
        // Escape discarded the change and not merely that nothing was touched.
        b.CheckBox()->click();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box and handled before the call returns, so the test needs no
        // keyboard focus.
        QApplication::sendEvent(&b, &escape);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(box.m_checkState, 1);
}

TEST(QuestionBoxTest, LongMessageWrapsWithoutResizingTheBox)
{
    // 34 characters repeated six times make a text of 204.
    CQuestionBox box(QString("This will end your online session ").repeated(6));
    const QSize before = box.size();
    const QRect label = box.MessageLabel()->geometry();
    box.show();
    // Lets pending layout and paint events run; a resize caused by the text could otherwise come
    // after the comparison.
    QApplication::processEvents();
    EXPECT_EQ(box.size(), before);
    EXPECT_EQ(box.MessageLabel()->geometry(), label);
    box.hide();
}

// Answers each request with one fixed value and records it, so no window opens. The tests hold it
// by shared_ptr and can read the record after the service has been replaced.
class AnsweringBoxes : public Rux::IMessageBoxService
{
public:
    explicit AnsweringBoxes(int answer) : m_answer(answer) {}
    int Show(const Rux::MessageBoxRequest& request) override
    {
        last = request;
        ++count;
        return m_answer;
    }
    Rux::MessageBoxRequest last;
    int count = 0;

private:
    int m_answer;
};

TEST(QuestionBoxTest, EndSessionQuestionWithoutThePostProcessingProgram)
{
    for (int answer : {IDOK, IDCANCEL})
    {
        auto boxes = std::make_shared<AnsweringBoxes>(answer);
        Rux::SetMessageBoxService(boxes);
        int option = 1;
        // Starts as the opposite of the expected value, so the check below proves that the call
        // wrote it.
        bool start = true;
        EXPECT_EQ(AskToEndSession(nullptr, false, false, option, start), answer);
        Rux::SetMessageBoxService(nullptr);
        EXPECT_EQ(boxes->count, 1);
        EXPECT_EQ(boxes->last.text, kEndReplaySession);
        // The mask keeps only the button set, so an icon in the style would not fail this check;
        // the modality bit is tested separately below.
        EXPECT_EQ(boxes->last.style & MB_TYPEMASK, MB_OKCANCEL);
        EXPECT_EQ(boxes->last.style & MB_SYSTEMMODAL, 0u);
        EXPECT_FALSE(start);
        EXPECT_EQ(option, 1);
    }
}

TEST(QuestionBoxTest, EndSessionQuestionStoresTheCheckStateBack)
{
    struct Case
    {
        int option;
        bool tick;
        bool ok;
        int answer;
        int optionAfter;
        // True only where OK was pressed and the check state ended as 1; Cancel gives false and
        // leaves the option alone.
        bool start;
    };
    const Case cases[] = {
        {1, false, true, IDOK, 1, true},
        {0, true, true, IDOK, 1, true},
        {1, true, true, IDOK, 0, false},
        {0, true, false, IDCANCEL, 0, false},
    };
    for (const Case& c : cases)
    {
        int option = c.option;
        bool start = !c.start;
        // The box is created inside AskToEndSession, so there is no object to bind the timer to:
        // the callback finds it as the active modal widget once the nested loop runs. Capturing
        // the row by reference is sound because the call blocks until the box closes.
        QTimer::singleShot(0, [&c]() {
            auto* box = qobject_cast<CQuestionBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->MessageLabel()->GetText(), QString(kEndOnlineSession));
            if (c.tick)
                box->CheckBox()->click();
            (c.ok ? box->OkButton() : box->CancelButton())->click();
        });
        EXPECT_EQ(AskToEndSession(nullptr, true, true, option, start), c.answer);
        EXPECT_EQ(option, c.optionAfter);
        EXPECT_EQ(start, c.start);
    }
}
} // namespace

namespace
{
using namespace Rux::Shell;

// Without a window the question with the check box goes to the box service.
TEST(QuestionBoxTest, EndSessionQuestionWithoutAWindowGoesToTheBoxService)
{
    struct Case
    {
        // The service returns button and check state in one number: 0x10000 is added when the box
        // is ticked. IDOK | 0x10000 thus comes back as plain IDOK with option 1, and IDOK alone
        // turns option 1 into 0.
        int answer;
        int option;
        int result;
        int optionAfter;
        bool start;
    };
    const Case cases[] = {
        {IDOK | 0x10000, 0, IDOK, 1, true},
        {IDOK, 1, IDOK, 0, false},
        {IDCANCEL, 1, IDCANCEL, 1, false},
    };
    for (const Case& c : cases)
    {
        auto boxes = std::make_shared<AnsweringBoxes>(c.answer);
        Rux::SetMessageBoxService(boxes);
        int option = c.option;
        bool start = !c.start;
        EXPECT_EQ(AskToEndSession(nullptr, true, true, option, start, false), c.result);
        Rux::SetMessageBoxService(nullptr);
        EXPECT_EQ(boxes->last.checkText, "Start Pelgra on exit");
        // The stored option travels with the request as the initial check state.
        EXPECT_EQ(boxes->last.checked, c.option != 0);
        EXPECT_EQ(option, c.optionAfter);
        EXPECT_EQ(start, c.start);
    }
    // The headless service keeps the option as it was and confirms.
    int option = 1;
    bool start = false;
    EXPECT_EQ(AskToEndSession(nullptr, false, true, option, start, false), IDOK);
    EXPECT_EQ(option, 1);
    EXPECT_TRUE(start);
}
} // namespace

// The program's box service: a system-modal or task-modal box becomes modal to
// the application only; a box asked for off the user-interface thread never
// makes that thread wait: a message is shown later by the user-interface
// thread, a question answers its default there.
TEST(ApplicationMessageBoxes, ApplicationModalAndShownByTheUserInterfaceThread)
{
    // Returns IDYES whatever the buttons are, so an IDOK seen later cannot have come from here.
    struct Capture : Rux::IMessageBoxService
    {
        int Show(const Rux::MessageBoxRequest& r) override
        {
            styles.push_back(r.style);
            texts.push_back(r.text);
            threads.push_back(std::this_thread::get_id());
            return IDYES;
        }
        std::vector<UINT> styles;
        std::vector<std::string> texts;
        std::vector<std::thread::id> threads;
    };
    auto shown = std::make_shared<Capture>();
    Rux::Shell::CApplicationMessageBoxService service(shown);

    struct Case
    {
        UINT style;
        UINT shownStyle;
    };
    // Only the modality bits are dropped; the second row shows that the icon bit survives.
    const Case cases[] = {
        {MB_YESNO | MB_SYSTEMMODAL, MB_YESNO},
        {MB_YESNO | MB_TASKMODAL | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
        {MB_OK, MB_OK},
    };
    for (const Case& c : cases)
    {
        Rux::MessageBoxRequest request;
        request.text = "question";
        request.style = c.style;
        EXPECT_EQ(service.Show(request), IDYES);
        ASSERT_FALSE(shown->styles.empty());
        EXPECT_EQ(shown->styles.back(), c.shownStyle);
    }

    const std::size_t before = shown->styles.size();
    std::vector<int> answers;
    // `answers` needs no lock: the worker alone writes it, and it is read after the join.
    std::thread worker([&service, &answers]() {
        for (UINT style : {UINT(MB_YESNO | MB_SYSTEMMODAL), UINT(MB_OK | MB_ICONERROR | MB_SYSTEMMODAL)})
        {
            Rux::MessageBoxRequest request;
            request.text = style & MB_YESNO ? "question from the worker" : "message from the worker";
            request.style = style;
            answers.push_back(service.Show(request));
        }
    });
    // This thread runs no events while it joins, so a Show() that waited for it would hang here.
    worker.join();
    // The worker had its default answers without anything shown on its thread.
    EXPECT_EQ(answers, (std::vector<int>{IDYES, IDOK}));
    EXPECT_EQ(shown->styles.size(), before);
    QCoreApplication::processEvents();
    // One more, not two: the message was queued for this thread, while the question was answered
    // with its default and is never shown.
    ASSERT_EQ(shown->styles.size(), before + 1);
    EXPECT_EQ(shown->texts.back(), "message from the worker");
    EXPECT_EQ(shown->styles.back(), UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(shown->threads.back(), std::this_thread::get_id());
}
