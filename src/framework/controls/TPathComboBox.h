#pragma once
#include <QComboBox>

// A drop-down list of file or folder paths. Its items are the paths themselves
// (currentText() is a path), but each is shown as a left-to-right run, root
// first, also inside a right-to-left window and with Persian folder names. Made
// editable, it takes a path typed into its box.
class TPathComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TPathComboBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};
