#pragma once

#include "supervision/Updater.h"

class TAddDialog;

// The entry editor's tick: removes the highlighting of the links found since the last tick,
// so that they show for a few seconds after each change of the info text.
class UpdatingThread final : public Updater
{
public:
    // The editor is not owned; it stops the ticker running this before it closes.
    explicit UpdatingThread(TAddDialog &editor) : m_editor(editor) {}

    void Invoke() override;

private:
    TAddDialog &m_editor;
};
