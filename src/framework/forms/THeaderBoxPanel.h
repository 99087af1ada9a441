#pragma once
#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class TFlowLayout;

// A list window's header of read-only filter boxes ("caption: value"), in a
// flow that wraps right to left. Boxes are named by the caller, shown only when
// set, and the panel's height follows the rows the shown boxes take.
class THeaderBoxPanel : public QWidget {
  Q_OBJECT
 public:
  explicit THeaderBoxPanel(QWidget* parent = nullptr);

  static constexpr int kBoxWidth = 320;
  static constexpr int kBoxHeight = 30;
  static constexpr int kBoxMargin = 2;   // around each box
  static constexpr int kInnerSpacing = 4;  // inside the flow panel, each side

  // Adds a box (hidden); its order is the order of adding. A wide box spans two.
  void AddBox(const QString& name, const QString& caption, bool wide = false);
  // Sets a box's value and shows it.
  void SetBox(const QString& name, const QString& value, const QColor& color = QColor());
  void HideBox(const QString& name);
  void HideAll();
  bool IsBoxShown(const QString& name) const;
  QString BoxValue(const QString& name) const;
  QString BoxCaption(const QString& name) const;

  // Boxes per row for a flow width: the width less the inner spacing, divided
  // (rounding down) by a box's width with its margins; at least one.
  static int BoxesPerRow(int flowWidth);
  // The rows that count boxes take at a flow width.
  static int RowsFor(int count, int flowWidth);
  // The height of rows of boxes with the flow panel's inner spacing.
  static int HeightForRows(int rows);

 private:
  struct Box {
    QWidget* panel = nullptr;
    QLabel* caption = nullptr;
    QLabel* value = nullptr;
  };
  QHash<QString, Box> m_boxes;
  TFlowLayout* m_flow;
};
