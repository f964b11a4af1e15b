/*
 * Tests the X11 GlobalHotkeys against a real X server. Each test creates hotkeys, registers ids
 * for keys pressed with Alt, and then either types the chord through XTest and waits for the
 * Pressed signal, or uses the rival connection to probe which key and modifier sets are already
 * grabbed. A rival grab that fails shows that the hotkeys hold that set, because X refuses a key
 * grab another client already holds on the same window. Lock keys, rival grabs and keymap changes
 * are undone through scope guards, because the X server's state carries over to every later test.
 */
#include "platform/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>

// Xlib's macros clash with Qt's names: include it after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

// Runs under Xvfb. Keys are typed through XTest on a connection of the test's own, and a second
// connection plays another program that holds keys.
class TestGlobalHotkeysX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pressedHotkeyIsReported_data();
    void pressedHotkeyIsReported();
    void lockKeysDoNotMatter_data();
    void lockKeysDoNotMatter();
    void otherModifiersAreIgnored();
    void registeredKeyIsHeldInEveryLockState();
    void keyHeldByAnotherProgramFails_data();
    void keyHeldByAnotherProgramFails();
    void keyIsNotRegisteredTwice();
    void followsAChangedKeyboardMapping();

private:
    void Type(std::initializer_list<KeySym> keys);
    unsigned ModifierState();
    bool RivalCanGrab(KeySym keysym, std::uint16_t modifiers);
    bool RivalGrab(KeySym keysym, std::uint16_t modifiers);
    void RivalUngrab(KeySym keysym, std::uint16_t modifiers);

    // Used both to type and to turn keysyms into keycodes for the rival's requests, so both
    // connections work from the same keymap.
    Display *m_typist = nullptr;
    // A separate client, so its grabs conflict with those made by the hotkeys.
    xcb_connection_t *m_rival = nullptr;
    // Root window of the first screen, where the rival's grabs are placed.
    xcb_window_t m_rivalRoot = 0;
};

void TestGlobalHotkeysX11::initTestCase()
{
    m_typist = XOpenDisplay(nullptr);
    QVERIFY2(m_typist != nullptr, "needs an X display, e.g. xvfb-run");
    int unused = 0;
    // XTest must be present, because every typed key goes through it.
    QVERIFY(XTestQueryExtension(m_typist, &unused, &unused, &unused, &unused));
    m_rival = xcb_connect(nullptr, nullptr);
    QVERIFY(xcb_connection_has_error(m_rival) == 0);
    m_rivalRoot = xcb_setup_roots_iterator(xcb_get_setup(m_rival)).data->root;
}

void TestGlobalHotkeysX11::cleanupTestCase()
{
    if (m_rival != nullptr)
        xcb_disconnect(m_rival);
    if (m_typist != nullptr)
        XCloseDisplay(m_typist);
}

// Presses the keys in order and releases them in reverse.
void TestGlobalHotkeysX11::Type(std::initializer_list<KeySym> keys)
{
    for (const KeySym key : keys)
        XTestFakeKeyEvent(m_typist, XKeysymToKeycode(m_typist, key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(m_typist, XKeysymToKeycode(m_typist, *key), False, CurrentTime);
    // XSync flushes the fake events and waits until the server has processed them before the test
    // waits or checks state.
    XSync(m_typist, False);
}

unsigned TestGlobalHotkeysX11::ModifierState()
{
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned mask = 0;
    // Only the modifier mask is used; both pointer positions are discarded into the same two
    // variables.
    XQueryPointer(m_typist, DefaultRootWindow(m_typist), &root, &child, &x, &y, &x, &y, &mask);
    return mask;
}

bool TestGlobalHotkeysX11::RivalGrab(KeySym keysym, std::uint16_t modifiers)
{
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(m_rival, 0, m_rivalRoot, modifiers, XKeysymToKeycode(m_typist, keysym),
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // A checked request: the server's answer is awaited, and a grab already held by another client
    // comes back as an error.
    xcb_generic_error_t *error = xcb_request_check(m_rival, cookie);
    std::free(error);
    return error == nullptr;
}

void TestGlobalHotkeysX11::RivalUngrab(KeySym keysym, std::uint16_t modifiers)
{
    xcb_ungrab_key(m_rival, XKeysymToKeycode(m_typist, keysym), m_rivalRoot, modifiers);
    // The ungrab is unchecked, so a get-input-focus round trip makes sure the server has handled
    // it before any later grab attempt.
    std::free(xcb_get_input_focus_reply(m_rival, xcb_get_input_focus(m_rival), nullptr));
}

// Probes without leaving a grab behind: true only if the rival could take the grab, which it then
// gives back at once.
bool TestGlobalHotkeysX11::RivalCanGrab(KeySym keysym, std::uint16_t modifiers)
{
    if (!RivalGrab(keysym, modifiers))
        return false;
    RivalUngrab(keysym, modifiers);
    return true;
}

void TestGlobalHotkeysX11::pressedHotkeyIsReported_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("keysym");
    // Register takes a character, not a keysym: these rows map 'p' to F1, 'z' to F11, 'o' to
    // keypad divide and 'k' to keypad add, while 'U' is typed as the lowercase u key.
    QTest::newRow("U") << int('U') << quint32(XK_u);
    QTest::newRow("F1") << int('p') << quint32(XK_F1);
    QTest::newRow("F11") << int('z') << quint32(XK_F11);
    QTest::newRow("keypad /") << int('o') << quint32(XK_KP_Divide);
    QTest::newRow("keypad +") << int('k') << quint32(XK_KP_Add);
}

void TestGlobalHotkeysX11::pressedHotkeyIsReported()
{
    QFETCH(int, key);
    QFETCH(quint32, keysym);
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::Pressed);
    QVERIFY(hotkeys->Register(7, key));

    // Alt is held down while the key is pressed, since the registered hotkeys are Alt
    // combinations.
    Type({XK_Alt_L, keysym});

    QVERIFY(pressed.wait());
    QCOMPARE(pressed.count(), 1);
    // The signal carries the registered id and the same character that was given to Register.
    QCOMPARE(pressed.at(0), (QVariantList{7, key}));
}

void TestGlobalHotkeysX11::lockKeysDoNotMatter_data()
{
    QTest::addColumn<quint32>("lockKey");
    QTest::addColumn<unsigned>("lockMask");
    QTest::newRow("NumLock") << quint32(XK_Num_Lock) << unsigned(Mod2Mask);
    QTest::newRow("CapsLock") << quint32(XK_Caps_Lock) << unsigned(LockMask);
}

void TestGlobalHotkeysX11::lockKeysDoNotMatter()
{
    QFETCH(quint32, lockKey);
    QFETCH(unsigned, lockMask);
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::Pressed);
    QVERIFY(hotkeys->Register(1, 'U'));

    Type({lockKey});
    // Pressing the lock key again at scope exit turns it back off for later tests, even if a check
    // below fails.
    const auto unlock = qScopeGuard([&] { Type({lockKey}); });
    // Confirms the toggle reached the server's modifier state before the hotkey is tried under it.
    QVERIFY(ModifierState() & lockMask);
    Type({XK_Alt_L, XK_u});

    QVERIFY(pressed.wait());
    QCOMPARE(pressed.at(0), (QVariantList{1, int('U')}));
}

void TestGlobalHotkeysX11::otherModifiersAreIgnored()
{
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::Pressed);
    QVERIFY(hotkeys->Register(1, 'U'));
    QVERIFY(hotkeys->Register(2, 'D'));

    // Alt with Shift, Control with Alt, and u without Alt must none of them fire hotkey 1.
    Type({XK_Alt_L, XK_Shift_L, XK_u});
    Type({XK_Control_L, XK_Alt_L, XK_u});
    Type({XK_u});
    // Events arrive in order: had any of the above counted, it would come before this one.
    Type({XK_Alt_L, XK_d});

    QVERIFY(pressed.wait());
    QCOMPARE(pressed.at(0), (QVariantList{2, int('D')}));
}

void TestGlobalHotkeysX11::registeredKeyIsHeldInEveryLockState()
{
    // Alt alone and with each combination of CapsLock (Lock) and NumLock (Mod2): every set the
    // hotkeys must hold so that lock keys do not block them.
    const std::uint16_t variants[] = {XCB_MOD_MASK_1, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK,
                                      XCB_MOD_MASK_1 | XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
    {
        const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
        QVERIFY(hotkeys->Register(1, 'U'));
        for (const std::uint16_t modifiers : variants)
            QVERIFY2(!RivalCanGrab(XK_u, modifiers), qPrintable(QString::number(modifiers)));
        // Alt with Shift stays free, so the hotkeys grab no extra modifier sets.
        QVERIFY(RivalCanGrab(XK_u, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT));

        hotkeys->Unregister(1);
        // Unregister releases all four grabs.
        for (const std::uint16_t modifiers : variants)
            QVERIFY(RivalCanGrab(XK_u, modifiers));

        // Registered again so that the destructor, not Unregister, is left to release it.
        QVERIFY(hotkeys->Register(1, 'U'));
    }
    // Destroying the hotkeys releases what they held.
    for (const std::uint16_t modifiers : variants)
        QVERIFY(RivalCanGrab(XK_u, modifiers));
}

void TestGlobalHotkeysX11::keyHeldByAnotherProgramFails_data()
{
    QTest::addColumn<int>("rivalModifiers");
    QTest::newRow("Alt") << int(XCB_MOD_MASK_1);
    QTest::newRow("Alt with NumLock") << int(XCB_MOD_MASK_1 | XCB_MOD_MASK_2);
    QTest::newRow("Alt with CapsLock and NumLock")
        << int(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
}

void TestGlobalHotkeysX11::keyHeldByAnotherProgramFails()
{
    QFETCH(int, rivalModifiers);
    // The rival takes one of the sets first; holding any of them must make the whole registration
    // fail.
    QVERIFY(RivalGrab(XK_u, std::uint16_t(rivalModifiers)));
    const auto release = qScopeGuard([&] { RivalUngrab(XK_u, std::uint16_t(rivalModifiers)); });
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();

    QVERIFY(!hotkeys->Register(1, 'U'));

    // Nothing of the failed key stays grabbed; other keys still register.
    QVERIFY(RivalCanGrab(XK_u, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    for (const int modifiers : {int(XCB_MOD_MASK_1), int(XCB_MOD_MASK_1 | XCB_MOD_MASK_2)}) {
        // The set the rival itself holds is skipped; the other one must also be free.
        if (modifiers != rivalModifiers)
            QVERIFY(RivalCanGrab(XK_u, std::uint16_t(modifiers)));
    }
    // A failed registration leaves the hotkeys usable for other keys.
    QVERIFY(hotkeys->Register(2, 'D'));
}

void TestGlobalHotkeysX11::keyIsNotRegisteredTwice()
{
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::Pressed);
    QVERIFY(hotkeys->Register(1, 'U'));
    // A second id for a key that is already registered is refused.
    QVERIFY(!hotkeys->Register(2, 'U'));

    // Registering an id again moves it to the new key.
    QVERIFY(hotkeys->Register(1, 'D'));
    // After the move, U is released and D is held.
    QVERIFY(RivalCanGrab(XK_u, XCB_MOD_MASK_1));
    QVERIFY(!RivalCanGrab(XK_d, XCB_MOD_MASK_1));

    QVERIFY(!hotkeys->Register(3, '1'));

    // Neither refused call changed anything, so id 1 still fires on D.
    Type({XK_Alt_L, XK_d});
    QVERIFY(pressed.wait());
    QCOMPARE(pressed.at(0), (QVariantList{1, int('D')}));
}

void TestGlobalHotkeysX11::followsAChangedKeyboardMapping()
{
    // Gives the keypad separator, which the default keymap lacks, a free keycode.
    int first = 0, last = 0, perKeycode = 0;
    XDisplayKeycodes(m_typist, &first, &last);
    KeySym *mapping = XGetKeyboardMapping(m_typist, KeyCode(first), last - first + 1, &perKeycode);
    int freeKeycode = 0;
    // Searches from the highest keycode down for one whose every keysym column is NoSymbol;
    // keycode k starts at entry (k - first) * perKeycode, so with first 8 and perKeycode 7,
    // keycode 10 starts at entry 14.
    for (int keycode = last; keycode >= first && freeKeycode == 0; --keycode) {
        const KeySym *symbols = mapping + (keycode - first) * perKeycode;
        if (std::all_of(symbols, symbols + perKeycode, [](KeySym symbol) { return symbol == NoSymbol; }))
            freeKeycode = keycode;
    }
    XFree(mapping);
    QVERIFY(freeKeycode != 0);
    // Confirms the keypad separator has no keycode yet, so the first registration of 'l' must
    // fail.
    QCOMPARE(XKeysymToKeycode(m_typist, XK_KP_Separator), KeyCode(0));

    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QSignalSpy pressed(hotkeys.get(), &GlobalHotkeys::Pressed);
    QVERIFY(!hotkeys->Register(1, 'l'));

    KeySym separator = XK_KP_Separator;
    XChangeKeyboardMapping(m_typist, freeKeycode, 1, &separator, 1);
    // Maps the keycode back to nothing so the keymap is as it was for later tests.
    const auto restore = qScopeGuard([&] {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(m_typist, freeKeycode, 1, &none, 1);
        XSync(m_typist, False);
    });
    // Makes sure the server has applied the new mapping before the hotkeys try again.
    XSync(m_typist, False);

    // The same call now succeeds, since the key has become reachable under the changed keymap.
    QVERIFY(hotkeys->Register(1, 'l'));
    Type({XK_Alt_L, XK_KP_Separator});
    QVERIFY(pressed.wait());
    QCOMPARE(pressed.at(0), (QVariantList{1, int('l')}));
}

QTEST_MAIN(TestGlobalHotkeysX11)
#include "tst_GlobalHotkeysX11.moc"
