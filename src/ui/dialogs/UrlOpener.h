#pragma once

#include <functional>

class QUrl;

// Opens a web or mail address with the desktop's handler; windows take it from their owner
// so that tests can record instead of starting a browser.
using UrlOpener = std::function<void(const QUrl &)>;
