#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

// Where the password prompt puts its parts: worked out once, before the prompt is first
// shown, from the form as drawn and the sizes of the texts the caller asked for.
namespace PwdsDialogLayout {

constexpr int FieldCount = 3;

// The form as drawn (client-area pixels).
struct Design
{
    std::array<int, FieldCount> labelTops;
    std::array<int, FieldCount> editTops;
    int editLeft;
    int buttonTop;
    int buttonHeight;
    int clientWidth;
};

struct Input
{
    Design design;
    std::optional<QSize> header;                            // fitted to its text; none hides it
    std::array<std::optional<int>, FieldCount> labelWidths; // fitted to its text; none hides the field
    QRect screen;
};

struct Layout
{
    bool headerVisible = false;
    std::array<bool, FieldCount> fieldVisible{};
    std::array<int, FieldCount> labelTops{};
    std::array<int, FieldCount> editTops{};
    int editWidth = 0;
    int buttonTop = 0;
    QSize client;
    QPoint windowTopLeft;
};

// The buttons go below the last field shown; the header pushes everything down by its
// height; a header or label wider than the edits widens the window and the edits with it.
Layout Compute(const Input &input);

}
