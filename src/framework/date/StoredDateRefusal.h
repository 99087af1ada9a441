#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// What a date box says about a date its window set and the box refused (a
// stored date that cannot exist: older data, a row made by hand). It is said
// once the window is up and done with what it is doing, never while the window
// opens or loads its document, so the window is seen whole under the message;
// and it is not said again while the window sets the same date again (a
// recount, a refresh), until something else came into the box.
class StoredDateRefusal : public QObject {
  Q_OBJECT
 public:
  // box: the date box, watched for being shown; say: how the box says it.
  StoredDateRefusal(QWidget* box, std::function<void(const QString&)> say);

  // The window set `value` and the box refused it: `text` says why.
  void Refuse(const QString& value, const QString& text);
  // The window set a value the box took.
  void Forget();
  // Something else came into the box (typed, pasted, set): the refused value
  // set again is said again.
  void BoxChanged() { m_value.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sayWhenUp();

  QWidget* m_box;
  std::function<void(const QString&)> m_say;
  QString m_value;   // the value refused last
  QString m_unsaid;  // why, until said
  bool m_queued = false;
};
