#pragma once

#include "ui/common/LinkDataHolder.h"

#include <QUrl>

// What a click on a link hands to the shell: "mailto:" + the address for a mail link, the
// link text itself for a web link ("http://" put in front of a bare "www…" host).
// Only web and mail addresses are opened: a link text that is neither — a local path that
// happens to contain "www", an unknown scheme — gives an invalid URL and nothing opens,
// so a click in an info text can never start a program or open a local file.
QUrl LinkTarget(const LinkData &link);
