#pragma once

class QLabel;
class QLineEdit;

// Where a date box's parts lie: year, separator, month, separator, day from
// left to right (the date is read so in a right-to-left window too). Each
// number's box is as wide as its widest value in its own font, with the same
// room on both sides (room enough for the larger font of a part marked wrong),
// each separator as wide as its glyph: the blanks on both sides of both
// separators are even, and no number touches the edge of its box.
namespace DatePartsLayout {

// Lays the parts out from `left`, each `height` high at `top`, the numbers
// centred; returns the width they take.
int Lay(QLineEdit* year, QLabel* yearMonth, QLineEdit* month, QLabel* monthDay, QLineEdit* day, int left, int top,
        int height);

// Lays them out centred in a box at least `minWidth` wide; returns the box's width.
int LayCentred(QLineEdit* year, QLabel* yearMonth, QLineEdit* month, QLabel* monthDay, QLineEdit* day, int minWidth,
               int top, int height);

}  // namespace DatePartsLayout
