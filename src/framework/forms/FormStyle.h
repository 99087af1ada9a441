#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

// Small look helpers shared by the base forms.
namespace FormStyle {
// A font of the given family and pixel height.
QFont pixelFont(const QString& family, int pixels, bool bold = false);
// Paints the widget's own background in the colour.
void setBackground(QWidget* w, const QColor& c);
void setTextColor(QWidget* w, const QColor& c);
// A thin coloured line across the top of a panel.
void setTopBorder(QWidget* w, const QColor& c);
// Widens the columns to their widest shown text (the header samples the rows),
// never narrowing them below their width; answers how many pixels they grew.
// Amounts of any size show whole, with their separators.
int widenColumnsToContents(QTableView* view, const QList<int>& columns);
// Keeps a one-line box at least as wide as its text from now on, never
// narrower than it is now.
void growWithText(QLineEdit* box);
}  // namespace FormStyle
