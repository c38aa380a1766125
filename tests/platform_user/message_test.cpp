// Messages: re-entrant sending, the posted queue, PeekMessage filters and options,
// the two words of GetQueueStatus, TranslateMessage and DispatchMessage.
#include "tests/platform_user/message_log.h"

namespace {

// Pins down the message queue's rules with windows whose hooks and logs show what arrived, in what
// order and whether sent or posted. Sending runs the receiver at once and leaves the queue alone,
// while posting waits for a retrieval and a dispatch. Most windows here are created hidden, so
// that no paint request mixes with the posted messages; the paint tests make theirs visible for
// that very reason. No input is scripted, and the tests pull messages themselves instead of
// calling RunQueue.
class MessageTest : public UserTest {};

TEST_F(MessageTest, SendMessageIsSynchronousAndReentrant) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    HWND b = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    // a's handler sends to b, whose handler sends back to a.
    SetMessageHook(a, WM_USER + 1, [b](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        return SendMessage(b, WM_USER + 2, static_cast<WPARAM>(wp + 1), 0) + 1;
    });
    SetMessageHook(b, WM_USER + 2, [a](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        return SendMessage(a, WM_USER + 3, static_cast<WPARAM>(wp + 1), 0) + 10;
    });
    SetMessageHook(a, WM_USER + 3, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return 100 + wp; });
    MessageLog log;
    // wParam grows on the way in, 1, 2, 3, and the results add up on the way out: 103 from the
    // innermost hook, 113 from b, 114 from a.
    EXPECT_EQ(SendMessage(a, WM_USER + 1, 1, 0), 100 + 3 + 10 + 1);
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {a, WM_USER + 1, 1, 0, SENT},
                                                 {b, WM_USER + 2, 2, 0, SENT},
                                                 {a, WM_USER + 3, 3, 0, SENT},
                                             }));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE)) << "sending queues nothing";
}

TEST_F(MessageTest, SendToNoWindowAnswersZero) {
    // No window has this handle, so no procedure runs.
    EXPECT_EQ(SendMessage(0x1234, WM_USER, 0, 0), 0);
}

TEST_F(MessageTest, PostedMessagesComeInOrderThroughDispatch) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_TRUE(PostMessage(a, WM_USER + 1, 1, 10));
    EXPECT_TRUE(PostMessage(a, WM_USER + 2, 2, 20));
    // A post to a missing window is refused and queues nothing, as the two rows below confirm.
    EXPECT_FALSE(PostMessage(0x1234, WM_USER, 0, 0));
    // The log starts after the posts and still sees both, because messages are recorded on
    // delivery, not when they are posted.
    MessageLog log;
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_TRUE(SameMessages(log.Messages(), {
                                                 {a, WM_USER + 1, 1, 10, POSTED},
                                                 {a, WM_USER + 2, 2, 20, POSTED},
                                             }));
}

TEST_F(MessageTest, PeekFiltersByWindowAndRange) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    HWND b = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    MSG m;
    // Skips a's first message to find b's, and leaves it in the queue.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    // Takes the third message out from behind the other two; the same filter then finds nothing.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    // The two that remain come in the order they were posted, so filtered retrieval does not
    // disturb the rest.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(m.hwnd, a);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, QueueStatusWordsTellNewKindsFromQueuedKinds) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    PostMessage(a, WM_USER, 0, 0);
    // The low word holds the kinds that are new, the high word those still queued.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), static_cast<DWORD>(MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE)));
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), static_cast<DWORD>(MAKELONG(0, QS_POSTMESSAGE)))
        << "the query itself ends what counts as new";
    EXPECT_EQ(GetQueueStatus(QS_KEY), 0u) << "only the kinds asked for";
    PostMessage(a, WM_USER, 0, 0);
    MSG m;
    // Nothing is removed, so both messages keep the high word set while the low word falls to 0.
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), static_cast<DWORD>(MAKELONG(0, QS_POSTMESSAGE)))
        << "a retrieval ends it too";
    // The body is empty because the messages just need to be removed, not delivered.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
}

TEST_F(MessageTest, QueueStatusShowsPaintRequests) {
    HWND a = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Creating a visible window is enough to make a paint request; nothing was posted.
    DWORD status = GetQueueStatus(QS_PAINT);
    EXPECT_EQ(status, static_cast<DWORD>(MAKELONG(QS_PAINT, QS_PAINT)));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, a);
    // The default procedure paints the window, and that ends the request. Taking WM_PAINT from the
    // queue would not.
    DispatchMessage(&m);
    EXPECT_EQ(GetQueueStatus(QS_PAINT), 0u);
}

TEST_F(MessageTest, PostedBeforePaint) {
    HWND a = CreateTestWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Posted after the window already needed painting, yet it is retrieved first.
    PostMessage(a, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE)) << "WM_PAINT stays until the window is painted";
    // Painting at last clears the request, so the next peek finds nothing.
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, TranslateTurnsKeyDownIntoCharacter) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    MSG key{};
    key.hwnd = a;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    key.lParam = 1;
    // The message is built by hand and never queued, so the queue will hold just the characters
    // made from it.
    EXPECT_TRUE(TranslateMessage(&key));
    key.wParam = VK_OEM_MINUS;
    EXPECT_TRUE(TranslateMessage(&key));
    key.wParam = VK_LEFT;
    EXPECT_FALSE(TranslateMessage(&key)) << "arrows have no character";
    key.message = WM_KEYUP;
    key.wParam = 'A';
    // A release makes no character, even for a key that has one.
    EXPECT_FALSE(TranslateMessage(&key));
    MessageLog log;
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    // 'A' was translated first but '-' was then put in front of it, so they come out reversed.
    // With shift up, key 'A' gives 'a'.
    EXPECT_TRUE(SameMessages(log.Messages(),
                             {
                                 {a, WM_CHAR, '-', 1, POSTED},
                                 {a, WM_CHAR, 'a', 1, POSTED},
                             }))
        << "each character goes to the front of the queue, straight after its key";
}

TEST_F(MessageTest, QuitComesLastAndEndsGetMessage) {
    HWND a = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    // Asked for before the post below, but held back until the queue has no other message.
    PostQuitMessage(3);
    PostMessage(a, WM_USER, 0, 0);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    // GetMessage answers FALSE for WM_QUIT, which is what ends a message loop. The exit code, 3,
    // arrives in wParam.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(MessageTest, PointerParamsRoundTrip) {
    int x = 0;
    LPARAM p = PlatformPointerToParam(&x);
    EXPECT_NE(p, 0);
    EXPECT_EQ(PlatformParamToPointer(p), &x);
    EXPECT_EQ(PlatformPointerToParam(nullptr), 0);
    // A number that was never handed out for a pointer gives null and is not taken for an address.
    EXPECT_EQ(PlatformParamToPointer(12345), nullptr);
}

} // namespace
