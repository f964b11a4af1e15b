#pragma once

class QUrl;

// The desktop's "open" for web and mail addresses. Windows take it by reference so that
// tests can hand them a RecordingShell instead of starting the user's browser.
class Shell
{
public:
    virtual ~Shell() = default;
    // Whether anything opens is neither examined nor reported.
    virtual void Open(const QUrl &address) = 0;
};

// Opens through the desktop's handler for the address's scheme (browser, mail program).
class SystemShell final : public Shell
{
public:
    void Open(const QUrl &address) override;

    // Holds no state, so one shared object serves every window.
    static SystemShell &Instance();
};
