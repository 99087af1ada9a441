/*
 * Gathers the helpers that forms share: bulk clearing and locking of controls, grid and tree
 * output, numbers spelled in Persian words, tab pages, synthetic keys and the last stop for
 * exceptions. The container helpers walk a widget's children and choose an action by class, so the
 * order of their tests matters. What must be remembered between calls lives on the widgets
 * themselves, as dynamic properties or child objects, which lets a helper be called again without
 * stacking its effect. Exceptions reach OnApplicationException once ApplicationInit has registered
 * it, and leave through Alarm or the error window.
 */
#include "gui/TGUI.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QPointer>
#include <QHash>
#include <functional>

#include "app/ErrorRouting.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "gui/TfrmError.h"

namespace {

// A list view is a flat item view (a list, or a tree view without root
// decoration used as a report list); a tree view shows its branches.
bool isListView(const QWidget* w) {
  if (qobject_cast<const QListView*>(w)) return true;
  const auto* tv = qobject_cast<const QTreeView*>(w);
  return tv && !tv->rootIsDecorated();
}

bool isTreeView(const QWidget* w) {
  const auto* tv = qobject_cast<const QTreeView*>(w);
  return tv && tv->rootIsDecorated();
}

bool isMemo(const QWidget* w) { return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w); }

bool isFormattedEdit(const QWidget* w) { return w->inherits("TEditBox"); }

bool isOldDatePanel(const QWidget* w) { return w->inherits("TEditDate"); }

// The class name must be exactly QFrame, because labels, memos and item views also derive from
// QFrame and would all pass an inherits test.
bool isPanel(const QWidget* w) {
  const char* cls = w->metaObject()->className();
  return qstrcmp(cls, "QFrame") == 0 || w->inherits("TPanel");
}

// A label counts as an image only while it holds a pixmap; a text label does not.
bool isImage(const QWidget* w) {
  const auto* l = qobject_cast<const QLabel*>(w);
  return l && !l->pixmap().isNull();
}

// Only the first level is returned. A null container gives an empty list, so callers that just
// loop over the result need no null check of their own.
QList<QWidget*> directChildren(QWidget* w) {
  if (!w) return {};
  return w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The two memo classes share no read-only setter in a common base, so both casts are tried and at
// most one matches.
void setMemoReadOnly(QWidget* w, bool ro) {
  if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(ro);
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(ro);
}

// Locks by taking away the edit triggers, so the tree can still be scrolled, expanded and
// selected. The former triggers wait in a property of the tree until it is unlocked.
void setTreeReadOnly(QTreeView* tv, bool ro) {
  static const char* kSaved = "_tguiEditTriggers";
  if (ro) {
    // Saved on the first lock only: a second lock in a row would otherwise store NoEditTriggers
    // and the unlock would restore nothing.
    if (!tv->property(kSaved).isValid()) tv->setProperty(kSaved, int(tv->editTriggers()));
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    const QVariant saved = tv->property(kSaved);
    if (saved.isValid()) tv->setEditTriggers(QAbstractItemView::EditTriggers(saved.toInt()));
    // Setting an invalid QVariant removes the property, so the next lock saves the triggers that
    // are current then. An unlock with no lock before it leaves the triggers alone.
    tv->setProperty(kSaved, QVariant());
  }
}

// Colours come from the application palette, not from the widget, so switching back and forth ends
// at the standard background whatever the view had before.
void colourListView(QWidget* w, bool enabled) {
  QPalette p = w->palette();
  const QPalette app = QApplication::palette();
  p.setColor(QPalette::Base, enabled ? app.color(QPalette::Base) : app.color(QPalette::Button));
  w->setPalette(p);
}

// The direct child that comes first in the container's focus chain: the
// control of tab order 0.
QWidget* tabOrderZero(QWidget* container) {
  // The focus chain is a ring through the whole window, so it also passes grandchildren and
  // widgets outside the container. Those are skipped by the parent test, and the walk ends when it
  // comes back to the container or the guard runs out.
  if (!container) return nullptr;
  QWidget* w = container->nextInFocusChain();
  int guard = 0;
  while (w && w != container && guard++ < 10000) {
    // Only a widget that accepts focus by the Tab key qualifies; labels and click-only controls
    // are passed over.
    if (w->parentWidget() == container && (w->focusPolicy() & Qt::TabFocus)) return w;
    w = w->nextInFocusChain();
  }
  return nullptr;
}

// Keeps every direct child at its distance from the right and bottom edges.
class AnchorKeeper : public QObject {
 public:
  // The form is the parent, so the keeper is destroyed with it. AnchorControl installs it as the
  // event filter.
  explicit AnchorKeeper(QWidget* form) : QObject(form), m_form(form) { remember(); }
  // Measures from the form's right and bottom edges to each child's top left corner. In a form 400
  // wide, a child at x 300 gets 100; when the form grows to 500, the child moves to x 400. Sizes
  // are not touched.
  void remember() {
    m_offsets.clear();
    for (QWidget* c : directChildren(m_form))
      m_offsets.append({c, QPoint(m_form->width() - c->x(), m_form->height() - c->y())});
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_form && e->type() == QEvent::Resize) {
      for (const auto& [w, off] : m_offsets)
        if (w) w->move(m_form->width() - off.x(), m_form->height() - off.y());
    }
    // False lets the form handle the event itself as well.
    return false;
  }

 private:
  QWidget* m_form;
  // Guarded pointers: a child deleted after remember() turns null and is skipped on resize.
  QList<QPair<QPointer<QWidget>, QPoint>> m_offsets;
};

// Keeps a watermark label over the whole of its grid's viewport.
class WatermarkKeeper : public QObject {
 public:
  // The label is the parent, so the keeper goes when the label goes, and Qt then drops the filter
  // from the viewport.
  WatermarkKeeper(QWidget* viewport, QLabel* label) : QObject(label), m_label(label) {
    viewport->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) m_label->setGeometry(static_cast<QWidget*>(o)->rect());
    return false;
  }

 private:
  QLabel* m_label;
};

// Delivers the event at once, inside the program only. The target is looked up for each key, so a
// key that moves the focus sends the following ones to the new widget. With no focus widget and no
// active window nothing is sent.
void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) return;
  QKeyEvent ev(type, key, mods);
  QApplication::sendEvent(target, &ev);
}

}  // namespace

// ---------------------------------------------------------------------------
// Message box and search pop-up

bool TGUI::Alarm(const QString& SMessage, TAlarmKind Kind) {
  // Goes to the answerer directly because MessageService::alarm fixes the cancel focus at false,
  // while here the object's own flag decides it.
  return MessageService::answerer().alarm(SMessage, Kind, bSetCancelFocuse_Alarm);
}

// Lines up the right edges of form and edit, and opens below the edit if the form fits there, else
// above. With an edit at (500, 300) of 200 by 20, a form of 350 by 250 and a screen bottom at 768,
// left is 350 and top is 320; with the edit at y 600 the bottom would be 870, so top becomes 350.
QPoint TGUI::SearchFormPosition(const QPoint& editTopLeft, const QSize& editSize, const QSize& formSize,
                                int screenHeight) {
  const int left = editTopLeft.x() - formSize.width() + editSize.width();
  const int top = editTopLeft.y() + editSize.height() + formSize.height() < screenHeight
                      ? editTopLeft.y() + editSize.height()
                      : editTopLeft.y() - formSize.height();
  return {left, top};
}

void TGUI::ShowSearchForm(QDialog* frmSearch, QWidget* Editsearch) {
  if (!frmSearch || !Editsearch) return;
  QScreen* scr = Editsearch->screen() ? Editsearch->screen() : QGuiApplication::primaryScreen();
  // This is the global coordinate of the screen's bottom edge, not just its height: mapToGlobal
  // counts from the origin of the whole desktop, and a second screen may start lower.
  const int screenHeight = scr ? scr->geometry().y() + scr->geometry().height() : 768;
  frmSearch->move(SearchFormPosition(Editsearch->mapToGlobal(QPoint(0, 0)), Editsearch->size(),
                                     frmSearch->frameGeometry().size(), screenHeight));
  // Blocks until the search form is closed, so it must be placed first.
  frmSearch->exec();
}

// ---------------------------------------------------------------------------
// Text helpers

QString TGUI::ConvertTextToComma(const QString& Num) {
  // Works from the right, cutting off three characters at a time and putting each group before the
  // result. "1234567" gives "567", then "234,567", and the loop leaves "1" over.
  QString result;
  const int n = int(Num.size());
  int count = 0;
  for (int i = n - 1; i >= 0; --i) {
    ++count;
    if (count % 3 == 0) {
      const QString group = Num.mid(i, 3);
      result = result.isEmpty() ? group : group + QLatin1Char(',') + result;
    }
  }
  // The one or two characters left over at the front, here "1", complete "1,234,567". An empty
  // text stays empty.
  const int lead = n % 3;
  if (lead > 0) {
    const QString group = Num.left(lead);
    result = result.isEmpty() ? group : group + QLatin1Char(',') + result;
  }
  return result;
}

namespace {
// The tables are indexed by digit, and their words carry a leading blank that stays in the result.
// Blank entries stand for parts that are not spoken: zeros, and the ten of 10 to 19, for which
// kTeens has a single word.
const char16_t* const kHundreds[] = {u"", u" يكصد", u" دويست", u" سيصد", u" چهارصد", u" پانصد",
                                     u" ششصد", u" هفتصد", u" هشتصد", u" نهصد"};
const char16_t* const kTens[] = {u"", u"", u" بيست", u" سي", u" چهل", u" پنجاه",
                                 u" شصت", u" هفتاد", u" هشتاد", u" نود"};
const char16_t* const kUnits[] = {u"", u" يك", u" دو", u" سه", u" چهار", u" پنج", u" شش", u" هفت", u" هشت", u" نه"};
const char16_t* const kTeens[] = {u" ده",    u" يازده",  u" دوازده", u" سيزده", u" چهارده",
                                  u" پانزده", u" شانزده", u" هفده",   u" هجده",  u" نوزده"};
const QString kAnd = QStringLiteral(" و ");

// Accepts only the digits 0 to 9; Persian and Arabic digits, signs and blanks throw EConvertError.
// An empty text passes.
void requireDigits(const QString& s) {
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

QString group3(const QString& digits) {
  QString words;
  TGUI::Get3Raghami(digits, words);
  return words;
}

// Appends a part: alone when the result is still empty, else after " و ".
void joinPart(QString& result, const QString& part) {
  if (part.isEmpty()) return;
  result = result.isEmpty() ? part : result + kAnd + part;
}
}  // namespace

// Spells the last three digits, counting missing ones as zero, and leaves the output empty for
// "000" so that the caller can drop the group or say zero. "205" joins the word for 200 and the
// word for 5; the blank tens entry adds no " و ".
void TGUI::Get3Raghami(const QString& Sub, QString& SubBeHoroof) {
  requireDigits(Sub);
  const int n = int(Sub.size());
  const int h = n >= 3 ? Sub.at(n - 3).digitValue() : 0;
  const int t = n >= 2 ? Sub.at(n - 2).digitValue() : 0;
  const int u = n >= 1 ? Sub.at(n - 1).digitValue() : 0;
  // 10 to 19 take one word for both digits: in "115" the 5 picks the teen for 15, joined to the
  // word for 100.
  if (t == 1) {
    const QString teen = QString::fromUtf16(kTeens[u]);
    SubBeHoroof = h != 0 ? QString::fromUtf16(kHundreds[h]) + kAnd + teen : teen;
    return;
  }
  QString r;
  joinPart(r, QString::fromUtf16(kHundreds[h]));
  joinPart(r, QString::fromUtf16(kTens[t]));
  joinPart(r, QString::fromUtf16(kUnits[u]));
  SubBeHoroof = r;
}

// Spells a whole number of up to 15 digits by cutting it into groups of three and naming each
// group's scale. Longer texts return empty before their characters are checked; shorter ones with
// a character other than a digit throw. Empty text and all zeros give the word for zero.
QString TGUI::ConvertAdadToHoroof(const QString& Str) {
  const QString zero = QStringLiteral("صفر");
  const int n = int(Str.size());
  if (n > 15) return QString();
  requireDigits(Str);
  if (n <= 3) {
    const QString g = group3(Str);
    return g.isEmpty() ? zero : g;
  }
  // Split into the leading group and full groups of three.
  const int lead = n % 3 == 0 ? 3 : n % 3;
  QStringList groups{group3(Str.left(lead))};
  for (int i = lead; i < n; i += 3) groups << group3(Str.mid(i, 3));
  QString result;
  // A group of zeros loses its scale name too, so "1000000" speaks of one million and no
  // thousands.
  auto scaled = [&](int i, const QString& name) {
    return groups.at(i).isEmpty() ? QString() : groups.at(i) + name;
  };
  const QString thousand = QStringLiteral(" هزار ");
  if (n <= 6) {
    joinPart(result, scaled(0, thousand));
    joinPart(result, groups.at(1));
  } else if (n <= 9) {
    joinPart(result, scaled(0, QStringLiteral(" ميليون")));
    joinPart(result, scaled(1, thousand));
    joinPart(result, groups.at(2));
  } else if (n <= 12) {
    joinPart(result, scaled(0, QStringLiteral(" ميليارد ")));
    joinPart(result, scaled(1, QStringLiteral(" ميليون ")));
    joinPart(result, scaled(2, thousand));
    joinPart(result, groups.at(3));
  } else {
    joinPart(result, scaled(0, QStringLiteral(" ترليون ")));
    joinPart(result, scaled(1, QStringLiteral(" ميليارد ")));
    joinPart(result, scaled(2, QStringLiteral(" ميليون ")));
    joinPart(result, scaled(3, thousand));
    joinPart(result, groups.at(4));
  }
  // Nothing was joined when every group was zero, as in "0000".
  return result.isEmpty() ? zero : result;
}

// Accepts digits with at most one point, so "5." and ".5" pass while a sign, a comma or an
// exponent fails. Length is not limited: a true answer does not mean the number fits an integer.
bool TGUI::IsNumeric(const QString& Str) {
  // trimmed as the run-time library trims: every character up to the blank
  int b = 0, e = int(Str.size());
  while (b < e && Str.at(b).unicode() <= 0x20) ++b;
  while (e > b && Str.at(e - 1).unicode() <= 0x20) --e;
  const QString s = Str.mid(b, e - b);
  if (s.isEmpty() || s == QLatin1String(".")) return false;
  bool dot = false;
  for (QChar c : s) {
    if (c == QLatin1Char('.')) {
      if (dot) return false;
      dot = true;
    } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

QString TGUI::NormalizeArabicToPersian(const QString& S) { return TextSearch::fold(S); }

// ---------------------------------------------------------------------------
// Grids

int TGUI::GETDBGrid_INDEX(QAbstractItemView* Grid, const QString& sFieldName) {
  // 0 is returned for a missing grid or an unknown field as well as for a match in the first
  // column, so the caller cannot tell these apart.
  if (!Grid || !Grid->model()) return 0;
  QAbstractItemModel* m = Grid->model();
  for (int c = 0; c < m->columnCount(); ++c) {
    QString field = m->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
    if (field.isEmpty()) continue;  // a column bound to no field
    if (field.compare(sFieldName, Qt::CaseInsensitive) == 0) return c;
  }
  return 0;
}

// Lays the label over the grid's viewport as grey centred text. It can be called again to change
// the text.
void TGUI::MakeWaterMarkDBGRID(QAbstractScrollArea* DBGRD, QLabel* MYLabel, const QString& MSG) {
  if (!DBGRD || !MYLabel) return;
  QWidget* vp = DBGRD->viewport();
  // The viewport becomes the label's parent and owner. Reparenting also hides a widget, which is
  // why show() is called at the end.
  MYLabel->setParent(vp);
  QFont f(QStringLiteral("Melody"));
  f.setBold(true);
  f.setPointSize(40);
  MYLabel->setFont(f);
  QPalette p = MYLabel->palette();
  p.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  MYLabel->setPalette(p);
  MYLabel->setAutoFillBackground(false);
  MYLabel->setAttribute(Qt::WA_TranslucentBackground);
  // Clicks and wheel turns go through the label to the grid beneath it.
  MYLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  MYLabel->setAlignment(Qt::AlignCenter);
  MYLabel->setText(MSG);
  MYLabel->setGeometry(vp->rect());
  // The keeper is found by its name among the label's children, so repeated calls do not add
  // further event filters.
  if (!MYLabel->findChild<QObject*>(QStringLiteral("_tguiWatermark"), Qt::FindDirectChildrenOnly)) {
    auto* keeper = new WatermarkKeeper(vp, MYLabel);
    keeper->setObjectName(QStringLiteral("_tguiWatermark"));
  }
  MYLabel->show();
  MYLabel->raise();
}

// Paints only the picture of a check box, one pixel inside the cell. There is no widget behind it,
// so the caller must handle clicks and keep the state.
void TGUI::CheckBoxInDBGrid(QPainter* painter, const QRect& cellRect, bool checked, QWidget* grid) {
  if (!painter) return;
  QStyleOptionButton opt;
  opt.rect = cellRect.adjusted(1, 1, -1, -1);
  opt.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
  QStyle* st = grid ? grid->style() : QApplication::style();
  st->drawControl(QStyle::CE_CheckBox, &opt, painter, grid);
}

// ---------------------------------------------------------------------------
// Controls of a container

void TGUI::ClearAllControls(QWidget* winCntrl) {
  // Reaches direct children only; controls inside a nested panel keep their contents, apart from
  // the line edits that make up a TEditDate.
  for (QWidget* w : directChildren(winCntrl)) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->clear();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      t->clear();
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(w)) {
      pt->clear();
    } else if (isOldDatePanel(w)) {
      for (QLineEdit* part : w->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) part->clear();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // A combo box keeps its entries and returns to the first one; an empty one is left alone.
      if (c->count() > 0) c->setCurrentIndex(0);
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
      // Lists lose their rows, and so do tree widgets without root decoration; a tree that shows
      // branches is not cleared.
      lw->clear();
    } else if (auto* tw = qobject_cast<QTreeWidget*>(w); tw && isListView(tw)) {
      tw->clear();
    }
  }
}

void TGUI::ReadOnlyAllControl(QWidget* frmMyForm, bool bReadOnly) {
  if (!frmMyForm) return;
  // Unlike its neighbours this searches the whole subtree, so controls nested in panels are
  // reached too.
  for (QWidget* w : frmMyForm->findChildren<QWidget*>()) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setReadOnly(bReadOnly);
    } else if (isMemo(w)) {
      setMemoReadOnly(w, bReadOnly);
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w);
               sb && w->objectName().contains(QLatin1String("Edit"))) {
      sb->setReadOnly(bReadOnly);
    } else if (isTreeView(w)) {
      setTreeReadOnly(static_cast<QTreeView*>(w), bReadOnly);
    } else if (isListView(w) || isImage(w) || isPanel(w) || qobject_cast<QComboBox*>(w)) {
      w->setEnabled(!bReadOnly);
    }
  }
}

void TGUI::EnableAllControl(QWidget* WinCntrl, bool Enable) {
  // Direct children suffice, as Qt passes the disabled state down to their descendants. Flat lists
  // are recoloured as well, to show that they are off.
  for (QWidget* w : directChildren(WinCntrl)) {
    w->setEnabled(Enable);
    if (isListView(w)) colourListView(w, Enable);
  }
}

// Enable false is the viewing state. Line edits turn read-only rather than disabled, so their text
// can still be selected and copied; lists, combo boxes, panels and groups are disabled. Other
// kinds, memos among them, stay as they were.
void TGUI::DisableForViewData(QWidget* WinCntrl, bool Enable) {
  for (QWidget* w : directChildren(WinCntrl)) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setReadOnly(!Enable);
    } else if (isListView(w)) {
      w->setEnabled(Enable);
      colourListView(w, Enable);
    } else if (qobject_cast<QComboBox*>(w) || isPanel(w) || qobject_cast<QGroupBox*>(w) ||
               w->inherits("TRadioGroup")) {
      w->setEnabled(Enable);
    }
  }
}

// Calls Save by name through the meta-object, so the TEditBox class need not be known here. The
// direct connection runs each one before the loop goes on.
void TGUI::SaveAllData(QWidget* WinCntrl) {
  for (QWidget* w : directChildren(WinCntrl))
    if (isFormattedEdit(w)) QMetaObject::invokeMethod(w, "Save", Qt::DirectConnection);
}

// The counterpart of SaveAllData: the same edits are picked, and their Fill is run.
void TGUI::FillAllEdit(QWidget* WinCntrl) {
  for (QWidget* w : directChildren(WinCntrl))
    if (isFormattedEdit(w)) QMetaObject::invokeMethod(w, "Fill", Qt::DirectConnection);
}

// Acts only if the first control in tab order is a line edit. Otherwise it returns null and the
// focus stays where it was, even if a line edit comes later.
QWidget* TGUI::SetFirstCntrFocuse(QWidget* WinCntrl) {
  QWidget* w = tabOrderZero(WinCntrl);
  auto* e = qobject_cast<QLineEdit*>(w);
  if (!e) return nullptr;
  e->selectAll();
  e->setFocus(Qt::TabFocusReason);
  return e;
}

// Returns the first control in tab order only if it is a TEditBox; unlike SetFirstCntrFocuse it
// does not move the focus.
QWidget* TGUI::GetFirstControl(QWidget* WinCntrl) {
  QWidget* w = tabOrderZero(WinCntrl);
  return w && isFormattedEdit(w) ? w : nullptr;
}

void TGUI::LeftToRigth(QWidget* winCntrl) {
  for (QWidget* w : directChildren(winCntrl))
    if (qobject_cast<QLineEdit*>(w)) w->setLayoutDirection(Qt::LeftToRight);
}

// Call it once the controls stand in their places, since the distances are measured now; call it
// again after moving them.
void TGUI::AnchorControl(QWidget* frmMyForm) {
  if (!frmMyForm) return;
  // A form that already has a keeper is only measured anew, as a second one would move the
  // children twice. The cast is dynamic_cast because AnchorKeeper has no Q_OBJECT for qobject_cast
  // to use.
  for (QObject* o : frmMyForm->children())
    if (auto* k = dynamic_cast<AnchorKeeper*>(o)) {
      k->remember();
      return;
    }
  auto* keeper = new AnchorKeeper(frmMyForm);
  frmMyForm->installEventFilter(keeper);
}

// Keeps the tick of the current row and removes the first other one found. One removal is enough
// as long as this runs after each tick, when at most one older tick can remain.
void TGUI::OneChecked_ListBox(QListWidget* ChkLst) {
  if (!ChkLst) return;
  const int current = ChkLst->currentRow();
  for (int i = 0; i < ChkLst->count(); ++i) {
    QListWidgetItem* it = ChkLst->item(i);
    if (i != current && it->checkState() == Qt::Checked) {
      it->setCheckState(Qt::Unchecked);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Menus and tool bars

void TGUI::EnableMenue(QMenuBar* MainMenue, QWidget* pnlBar, QToolBar* myToolBar, bool bEnabled) {
  // Switches the entries one level below the menu bar and leaves the top titles as they are. Each
  // of the three targets may be null.
  if (MainMenue)
    for (QAction* top : MainMenue->actions())
      if (top->menu())
        for (QAction* item : top->menu()->actions()) item->setEnabled(bEnabled);
  if (myToolBar)
    for (QAction* a : myToolBar->actions()) a->setEnabled(bEnabled);
  if (pnlBar) pnlBar->setEnabled(bEnabled);
}

// Disables the entries whose "Tag" property is -1 and enables nothing. Run it after
// EnableMenue(..., true), which would switch those entries on again.
void TGUI::ManagMenue(QMenuBar* MainMenue) {
  if (!MainMenue) return;
  for (QAction* top : MainMenue->actions())
    if (top->menu())
      for (QAction* item : top->menu()->actions()) {
        const QVariant tag = item->property("Tag");
        if (tag.isValid() && tag.toInt() == -1) item->setEnabled(false);
      }
}

// Pushes the buttons to the far side with a spacer as wide as what they leave of the screen. On a
// 1920 screen with 600 of buttons it is 1920 - 600 - 8 = 1312; too many buttons give 0.
void TGUI::SetToolbarIndent(QToolBar* ToolBar) {
  if (!ToolBar) return;
  int sum = 0;
  // The spacer of an earlier call is left out of the sum; counting it would shrink the indent on
  // the next call.
  for (QAction* a : ToolBar->actions())
    if (QWidget* w = ToolBar->widgetForAction(a); w && !w->property("_tguiIndent").toBool()) sum += w->width();
  QScreen* scr = ToolBar->screen() ? ToolBar->screen() : QGuiApplication::primaryScreen();
  const int indent = qMax(0, (scr ? scr->geometry().width() : 0) - sum - 8);
  // a leading spacer pushes the buttons to the far side
  QWidget* spacer = nullptr;
  for (QAction* a : ToolBar->actions())
    if (QWidget* w = ToolBar->widgetForAction(a); w && w->property("_tguiIndent").toBool()) spacer = w;
  // The marked spacer is reused, so later calls only change its width. On an empty tool bar first
  // is null and insertWidget appends.
  if (!spacer) {
    spacer = new QWidget(ToolBar);
    spacer->setProperty("_tguiIndent", true);
    QAction* first = ToolBar->actions().isEmpty() ? nullptr : ToolBar->actions().first();
    ToolBar->insertWidget(first, spacer);
  }
  spacer->setFixedWidth(indent);
}

// ---------------------------------------------------------------------------
// Calendar words

QString TGUI::GetPersianMounthName(int iMounth) {
  static const char16_t* const names[] = {u"فروردين", u"ارديبهشت", u"خرداد", u"تير",  u"مرداد", u"شهريور",
                                          u"مهر",     u"آبان",     u"آذر",   u"دي",   u"بهمن",  u"اسفند"};
  return iMounth >= 1 && iMounth <= 12 ? QString::fromUtf16(names[iMounth - 1]) : QString();
}

QString TGUI::GetEnglishMounthName(int iMounth) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return iMounth >= 1 && iMounth <= 12 ? QString::fromLatin1(names[iMounth - 1]) : QString();
}

// Maps months 1-3 to 1, 4-6 to 2 and so on: month 7 gives 6 / 3 + 1 = 3. Anything outside 1 to 12
// gives 0, which GET_Fasl_Date ignores.
int TGUI::GET_Fasl(int imonth) { return imonth >= 1 && imonth <= 12 ? (imonth - 1) / 3 + 1 : 0; }

// Gives the first and last day of a season as zero-padded month/day text. In the Persian calendar
// the first six months have 31 days, hence the different ends. For another iFasl both strings keep
// what the caller had in them.
void TGUI::GET_Fasl_Date(int iFasl, QString& sMin, QString& sMax) {
  switch (iFasl) {
    case 1: sMin = QStringLiteral("01/01"); sMax = QStringLiteral("03/31"); break;
    case 2: sMin = QStringLiteral("04/01"); sMax = QStringLiteral("06/31"); break;
    case 3: sMin = QStringLiteral("07/01"); sMax = QStringLiteral("09/30"); break;
    case 4: sMin = QStringLiteral("10/01"); sMax = QStringLiteral("12/30"); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Trees and lists

QString TGUI::TreeviewText(const QString& sTopic, QTreeWidget* tree) {
  QString out = QString(25, QLatin1Char(' ')) + sTopic + QLatin1Char('\n');
  if (!tree) return out;
  // Held in a std::function because a lambda must have a name in order to call itself. It goes
  // depth first, so children follow their parent directly.
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
    // The indent grows by five blanks a level: 3, 8, 13.
    const QString indent = QString(level * 5 + 3, QLatin1Char(' '));
    out += indent + item->text(0) + QLatin1Char('\n');
    out += indent + QLatin1Char('\n');
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return out;
}

void TGUI::SaveTreeviewToTextfile(const QString& sFileName, const QString& sTopic, QTreeWidget* tree) {
  QFile f(sFileName);
  // An existing file is emptied on opening, before the tree's text is built. A failed open throws
  // an exception that carries the path and the system's reason.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(sFileName, f.errorString()),
                    QStringLiteral("EFCreateError"));
  f.write(TreeviewText(sTopic, tree).toUtf8());
}

void TGUI::PrintTreeviewToTextfile(const QString& sTopic, QTreeWidget* tree) {
  QPrinter printer;
  QPainter p;
  // If the printer cannot be started, nothing is printed and no error is raised.
  if (!p.begin(&printer)) return;
  const int lineHeight = p.fontMetrics().lineSpacing();
  const QRect page = p.viewport();
  // y is the bottom edge of the line about to be drawn, so the first line fills the strip from 0
  // to lineHeight.
  int y = lineHeight;
  for (const QString& line : TreeviewText(sTopic, tree).split(QLatin1Char('\n'))) {
    // One line's height stays free at the foot. With a page of 1000 and lines of 20, the line
    // ending at 980 still fits and the next opens a new page.
    if (y > page.height() - lineHeight) {
      printer.newPage();
      y = lineHeight;
    }
    p.drawText(QRect(0, y - lineHeight, page.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter, line);
    y += lineHeight;
  }
  p.end();
}

void TGUI::ExpandAllNodeOfTreeView(QTreeView* Tv) {
  if (Tv) Tv->expandAll();
}

void TGUI::AddRec_InListView(QTreeWidget* LVMylistview, const QString& SField, const QString& SValue) {
  if (!LVMylistview) return;
  // Constructing the item with the list as its parent appends it and gives the list ownership.
  auto* it = new QTreeWidgetItem(LVMylistview);
  it->setText(0, SField);
  it->setText(1, SValue);
}

// ---------------------------------------------------------------------------
// Folders

int TGUI::ReadDirectoryNames(const QString& ParentDirectory, QStringList& DirectoryList) {
  // Hidden folders are included, "." and ".." are not. Names are added to what the list already
  // holds, and the result counts only the new ones.
  const QStringList names = QDir(ParentDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  DirectoryList += names;
  return int(names.size());
}

// Adds a slash only where Path does not already end in one. An empty Path therefore gives a text
// that starts at the root.
QString TGUI::SlashSep(const QString& Path, const QString& S) {
  return Path.endsWith(QLatin1Char('/')) ? Path + S : Path + QLatin1Char('/') + S;
}

// Lists the way down to the folder and then what is in it: for /usr/share that is "/", "usr",
// "share" and the subfolders by name.
void TGUI::GetFolderList(const QString& Directory, QStringList& itm) {
  itm.clear();
  // Relative paths are made absolute and ".." is resolved first, so each part stands for a real
  // step of the way.
  const QString clean = QDir::cleanPath(QDir(Directory).absolutePath());
  itm << QDir::rootPath();
  for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) itm << part;
  QStringList subs;
  ReadDirectoryNames(clean, subs);
  // Only the subfolders are sorted, in a list of their own; the path parts must keep their order.
  subs.sort();
  itm += subs;
}

QString TGUI::GetMyDocumentPath() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// ---------------------------------------------------------------------------
// Keyboard

void TGUI::PostKeyEx32(int key, Qt::KeyboardModifiers shift, bool specialkey) {
  const Qt::KeyboardModifiers extra = specialkey ? Qt::KeypadModifier : Qt::NoModifier;
  Qt::KeyboardModifiers held;
  const QList<QPair<Qt::KeyboardModifier, int>> mods = {
      {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
  for (const auto& [m, k] : mods)
    if (shift & m) {
      // held is brought up to date before each event, so a modifier's press already includes it
      // and its release no longer does.
      held |= m;
      sendKey(QEvent::KeyPress, k, held);
    }
  sendKey(QEvent::KeyPress, key, held | extra);
  sendKey(QEvent::KeyRelease, key, held | extra);
  for (auto it = mods.crbegin(); it != mods.crend(); ++it)
    if (shift & it->first) {
      held &= ~it->first;
      sendKey(QEvent::KeyRelease, it->second, held);
    }
}

// Two separate strokes: Alt is released again before Down is sent, so Down arrives without a
// modifier.
void TGUI::DropMenuDown() {
  PostKeyEx32(Qt::Key_Alt, Qt::NoModifier, false);
  PostKeyEx32(Qt::Key_Down, Qt::NoModifier, false);
}

void TGUI::ChangeKeyBoardLang() { PostKeyEx32(Qt::Key_Shift, Qt::AltModifier, false); }

// Filters a typed character in place: digits and backspace (code 8) stay, anything else becomes
// the null character.
void TGUI::AcceptONLYNumber(QChar& Key) {
  if ((Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || Key == QChar(8)) return;
  Key = QChar(0);
}

// Returns a path only when the picture goes to a file. The clipboard case and a missing screen
// both return an empty text. The file name is fixed, so each shot replaces the last.
QString TGUI::TakeScreenshot(bool bCopyClipboard) {
  QScreen* scr = QGuiApplication::primaryScreen();
  if (!scr) return QString();
  const QPixmap shot = scr->grabWindow(0);
  if (bCopyClipboard) {
    QGuiApplication::clipboard()->setPixmap(shot);
    return QString();
  }
  const QString path = SlashSep(AppPaths::writableDir(), QStringLiteral("screenshot.bmp"));
  shot.save(path, "BMP");
  return path;
}

// ---------------------------------------------------------------------------
// Tab pages

bool TGUI::IsPageExist(QTabWidget* pgCtrlMyPage, const QString& SPageName, int& Index) {
  Index = -1;
  if (!pgCtrlMyPage) return false;
  for (int i = 0; i < pgCtrlMyPage->count(); ++i)
    if (pgCtrlMyPage->widget(i)->objectName() == SPageName) {
      Index = i;
      return true;
    }
  return false;
}

// Returns null if a page of that name exists, and does not bring that page to the front. The tab
// widget owns the new page, whose layout without margins lets AddPage fill it with a frame.
QWidget* TGUI::AddTabPage(QTabWidget* pgCtrlMyPage, const QString& SPageCaption, const QString& SPageName) {
  int idx;
  if (!pgCtrlMyPage || IsPageExist(pgCtrlMyPage, SPageName, idx)) return nullptr;
  auto* page = new QWidget;
  page->setObjectName(SPageName);
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  const int at = pgCtrlMyPage->addTab(page, SPageCaption);
  pgCtrlMyPage->setCurrentIndex(at);
  return page;
}

void TGUI::AddPage(QWidget* fraMyFrame, QTabWidget* pgCtrlMyPage, const QString& SPageCaption,
                   const QString& SPageName) {
  QWidget* page = AddTabPage(pgCtrlMyPage, SPageCaption, SPageName);
  // When no page was made, the frame is not reparented and stays with its former owner.
  if (!page || !fraMyFrame) return;
  fraMyFrame->setParent(page);
  page->layout()->addWidget(fraMyFrame);
  fraMyFrame->setPalette(page->palette());
  // Reparenting hid the frame, so it must be shown again.
  fraMyFrame->show();
}

void TGUI::NextPage(QTabWidget* pgCtrlMyPage) {
  if (!pgCtrlMyPage || pgCtrlMyPage->count() == 0) return;
  pgCtrlMyPage->setCurrentIndex((pgCtrlMyPage->currentIndex() + 1) % pgCtrlMyPage->count());
}

void TGUI::PreviousPage(QTabWidget* pgCtrlMyPage) {
  if (!pgCtrlMyPage || pgCtrlMyPage->count() == 0) return;
  const int n = pgCtrlMyPage->count();
  // Adding n keeps the value from going negative: from page 0 of 3 it is (0 - 1 + 3) % 3 = 2.
  pgCtrlMyPage->setCurrentIndex((pgCtrlMyPage->currentIndex() - 1 + n) % n);
}

// Closes the current page. The caller's frame pointer is cleared first, even if there is no page
// to close, since a frame placed by AddPage is deleted along with its page.
void TGUI::ClosePage(QTabWidget* pgCtrlMyPage, QWidget*& FramyFram) {
  FramyFram = nullptr;
  if (!pgCtrlMyPage || pgCtrlMyPage->count() == 0) return;
  QWidget* page = pgCtrlMyPage->currentWidget();
  pgCtrlMyPage->removeTab(pgCtrlMyPage->currentIndex());
  // removeTab only takes the page out of the tab widget; the page has to be deleted separately.
  delete page;
}

bool TGUI::IsPageActive(QTabWidget* pgCtrlMyPage, const QString& SPageName) {
  // The count is tested first because currentWidget() is null in a tab widget without pages.
  return pgCtrlMyPage && pgCtrlMyPage->count() > 0 && pgCtrlMyPage->currentWidget()->objectName() == SPageName;
}

void TGUI::CloseTabsheetAndFreeFrame(QTabWidget* pgCtrlMyPage) {
  if (!pgCtrlMyPage || pgCtrlMyPage->count() == 0) return;
  const int idx = pgCtrlMyPage->currentIndex();
  QWidget* page = pgCtrlMyPage->currentWidget();
  // The frame is destroyed while its page still exists; deleting null is harmless when the page
  // has none.
  delete GetFrameOfTabsheet(page);
  pgCtrlMyPage->removeTab(idx);
  delete page;
  // Goes to the left neighbour: closing page 2 selects page 1. After closing page 0 the tab
  // widget's own choice stands.
  if (idx > 0 && idx - 1 < pgCtrlMyPage->count()) {
    pgCtrlMyPage->setCurrentIndex(idx - 1);
    if (QWidget* frame = GetFrameOfTabsheet(pgCtrlMyPage->currentWidget()))
      if (auto* grid = frame->findChild<QAbstractItemView*>()) grid->setFocus();
  }
}

// Shows the child in the owner's place. The owner is only hidden, so it keeps its state and can be
// shown again later. Without a parent the child becomes a window of its own.
void TGUI::AddPageOnPage(QWidget* FraOwnerPage, QWidget* FraChildFrame) {
  if (!FraOwnerPage || !FraChildFrame) return;
  QWidget* parent = FraOwnerPage->parentWidget();
  FraOwnerPage->hide();
  FraChildFrame->setParent(parent);
  if (parent && parent->layout()) parent->layout()->addWidget(FraChildFrame);
  else if (parent) FraChildFrame->setGeometry(parent->rect());
  FraChildFrame->show();
}

QWidget* TGUI::GetFrameOfTabsheet(QWidget* Tabsh) {
  if (!Tabsh) return nullptr;
  // Takes the first direct child of any class derived from QFrame, and that includes labels and
  // scroll areas as well as plain frames.
  for (QWidget* w : directChildren(Tabsh))
    if (qobject_cast<QFrame*>(w)) return w;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Exception event

void TGUI::ApplicationInit(QApplication*, const QString&) {
  // The handler holds this object's address, so the object must live as long as exceptions can be
  // routed to it.
  ErrorRouting::setHandler([this](QObject* sender, const Exception& e) { OnApplicationException(sender, e); });
}

// Chooses by fragments of the message text, case-sensitive and in this order. The first fragment
// is dropped in silence, the next two become warnings in Persian, and the rest open the error
// window.
void TGUI::OnApplicationException(QObject* Sender, const Exception& E) {
  Q_UNUSED(Sender);
  const QString msg = E.message();
  if (msg.contains(QLatin1String("has no parent window"))) return;
  if (msg.contains(QLatin1String("User does not have permission"))) {
    Alarm(QStringLiteral("اجازه دسترسی به این قسمت را ندارید"), WarrningMsg);
    return;
  }
  if (msg.contains(QLatin1String("Row cannot be located for updating"))) {
    Alarm(QStringLiteral("اشکال در ثبت ردیف. از سند مربوطه خارج شوید یا سند را ذخیره نمایید"), WarrningMsg);
    return;
  }
  // Any other exception is shown with its class name before the message; exec() blocks until the
  // user closes the window.
  TfrmError frm;
  frm.setErrorText(E.className() + QStringLiteral(" : ") + msg);
  frm.exec();
}
