#pragma once

class QLineEdit;

// A refused password is typed again where it was: the focus goes back into
// its box with the whole text selected, so the next key replaces it instead of
// adding to it.
void RetypeBox(QLineEdit* box);
