#include "forms/WorkMemory.h"

#include "db/ServerCall.h"
#include "gui/MessageService.h"

TWorkMemory TWorkMemory::Read(TADOConnection& conn, const QString& kind, const QStringList& tables,
                              const QString& yearCode, const QString& scope) {
  TServerCall call(conn, QStringLiteral("FUN_WorkMemory"));
  call.Arg("Kind", kind, "text")
      .Arg("Tables", tables, "text[]")
      .Arg("iYearCode", yearCode.trimmed().toLongLong(), "bigint")
      .Arg("Scope", scope, "text");
  call.Exec();
  static const QStringList origins = {"empty", "new", "viewed", "edited", "gone", "elsewhere", "unknown"};
  TWorkMemory m;
  m.Origin = TOrigin(qMax(0, int(origins.indexOf(call.Out(QStringLiteral("Origin")).AsString()))));
  m.DocID = call.Out(QStringLiteral("DocID")).AsInteger();
  m.DocNum = call.Out(QStringLiteral("DocNum")).AsInteger();
  m.YearCode = call.Out(QStringLiteral("YearCode")).AsInteger();
  m.YearName = call.Out(QStringLiteral("YearName")).AsString();
  m.DocScope = call.Out(QStringLiteral("DocScope")).AsString();
  m.ChangedSince = call.Out(QStringLiteral("ChangedSince")).AsBoolean();
  m.Header = call.Out(QStringLiteral("DocHeader")).AsString();
  return m;
}

void TWorkMemory::StartNew(TADOConnection& conn, const QStringList& tables, const QString& scope,
                           const QString& yearCode) {
  TServerCall call(conn, QStringLiteral("FUN_WorkOriginSet"));
  call.Arg("Tables", tables, "text[]")
      .Arg("SourceID", 0, "bigint")
      .ArgNull("SourceNum", "bigint")
      .ArgNull("SourceStamp", "text")
      .Arg("Scope", scope, "text")
      .Arg("YearCode", yearCode.trimmed().toLongLong(), "bigint");
  call.Exec();
}

void TWorkMemory::NoteHeader(TADOConnection& conn, const QStringList& tables, const QString& header) {
  TServerCall call(conn, QStringLiteral("FUN_WorkNoteHeader"));
  call.Arg("Tables", tables, "text[]").Arg("Header", header, "jsonb");
  call.Exec();
}

void TWorkMemory::Clear(TADOConnection& conn, const QStringList& tables) {
  TServerCall call(conn, QStringLiteral("FUN_WorkClear"));
  call.Arg("Tables", tables, "text[]");
  call.Exec();
}

namespace WorkMemory {

QString EditQuestion(const TWorkMemory& m, const QString& docName) {
  if (m.ChangedSince)
    return QStringLiteral("%1 شماره %2 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ این %1 در این فاصله در جای "
                          "دیگری نیز تغییر کرده و ذخیره این اصلاحات جای آن تغییر را می گیرد. آیا اصلاح آن را تکمیل "
                          "می نمایید ؟")
        .arg(docName)
        .arg(m.DocNum);
  return QStringLiteral("%1 شماره %2 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است، آیا اصلاح آن را تکمیل می نمایید ؟")
      .arg(docName)
      .arg(m.DocNum);
}

QString DropEditQuestion(const TWorkMemory& m, const QString& docName) {
  return QStringLiteral("آیا اصلاحات ذخیره نشده %1 شماره %2 کنار گذاشته شود ؟").arg(docName).arg(m.DocNum);
}

QString GoneQuestion(const TWorkMemory& m, const QString& docName) {
  return QStringLiteral("%1 شماره %2 که در حال اصلاح بود در این فاصله حذف شده است؛ آیا اصلاحات ذخیره نشده آن را "
                        "به عنوان %1 جدید تکمیل می نمایید ؟")
      .arg(docName)
      .arg(m.DocNum);
}

QString ElsewhereQuestion(const TWorkMemory& m, const QString& docName, const QString& workingYear) {
  if (m.DocID > 0 && m.YearCode != 0 && QString::number(m.YearCode) != workingYear.trimmed())
    return QStringLiteral("%1 شماره %2 سال مالی %3 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ تکمیل آن تنها در "
                          "سال مالی %3 ممکن است. آیا این اصلاحات کنار گذاشته شود ؟")
        .arg(docName)
        .arg(m.DocNum)
        .arg(m.YearName);
  if (m.DocID == 0 && m.YearCode != 0)
    return QStringLiteral("یک %1 ذخیره نشده سال مالی %2 در حافظه است؛ تکمیل آن تنها در سال مالی %2 ممکن است. آیا آن "
                          "کنار گذاشته شود ؟")
        .arg(docName, m.YearName);
  if (m.DocID > 0)
    return QStringLiteral("%1 شماره %2 در حال اصلاح بوده و اصلاحات آن ذخیره نشده است؛ تکمیل آن تنها در پنجره %1 "
                          "ممکن است. آیا این اصلاحات کنار گذاشته شود ؟")
        .arg(docName)
        .arg(m.DocNum);
  return QStringLiteral("یک %1 ذخیره نشده در حافظه است؛ تکمیل آن تنها در پنجره %1 ممکن است. آیا آن کنار گذاشته "
                        "شود ؟")
      .arg(docName);
}

namespace {

enum class TAnswer {
  Nothing,  // the tables hold no line
  Keep,     // the lines stay, for the new document the window starts on them
  Dropped,  // the lines went (nothing of the user's, or the user said so)
  Resumed,  // the edit of a saved document was taken up
  Kept,     // the lines stay for their place; the window does not open
};

// The question the lines call for, in the same words at every way in, and
// what the answer does to them. Esc or the box's close button at any of them
// puts it off: nothing is dropped, the way in is not taken, and the lines are
// offered again at the next one.
TAnswer ask(const TWorkMemory& m, const TWorkWindow& w) {
  const QString name = w.DocName(m.DocScope.isEmpty() ? w.Scope : m.DocScope);
  // Yes: the lines are taken up; No: the user drops them; NotNow: they stay
  TReply said = TReply::NotNow;
  switch (m.Origin) {
    case TWorkMemory::omEmpty:
      return TAnswer::Nothing;
    case TWorkMemory::omViewed:
      // a saved document only looked at, or just saved: nothing of the user's
      w.Clear();
      return TAnswer::Dropped;
    case TWorkMemory::omNew:
    case TWorkMemory::omUnknown:
      if (w.NewQuestion.isEmpty()) return TAnswer::Keep;
      said = MessageService::askGuarding(w.NewQuestion);
      break;
    case TWorkMemory::omGone:
      // nothing of the document stands any more: its lines may become a new one
      said = MessageService::askGuarding(GoneQuestion(m, name));
      break;
    case TWorkMemory::omEdited:
      // an edit is only ever taken up as the edit of its own document; one
      // whose document was changed elsewhere since would replace that change,
      // so neither that nor dropping the edit is what a hurried Enter does
      said = MessageService::askGuarding(EditQuestion(m, name), m.ChangedSince);
      if (said == TReply::Yes) {
        if (w.Resume(m)) return TAnswer::Resumed;
        TWorkMemory gone = m;
        gone.Origin = TWorkMemory::omGone;
        return ask(gone, w);
      }
      if (said == TReply::No && m.ChangedSince && !MessageService::askDestructive(DropEditQuestion(m, name)))
        said = TReply::NotNow;
      break;
    case TWorkMemory::omElsewhere:
      // completed only where they belong: kept unless the user drops them
      said = MessageService::askDestructive(ElsewhereQuestion(m, name, w.YearCode)) ? TReply::No : TReply::NotNow;
      break;
  }
  switch (said) {
    case TReply::Yes: return TAnswer::Keep;
    case TReply::NotNow: return TAnswer::Kept;
    case TReply::No: break;
  }
  w.Clear();
  return TAnswer::Dropped;
}

}  // namespace

TTakeUp TakeUp(const TWorkMemory& m, const TWorkWindow& w) {
  switch (ask(m, w)) {
    case TAnswer::Resumed: return TTakeUp::Resumed;
    case TAnswer::Kept: return TTakeUp::Kept;
    case TAnswer::Nothing:
    case TAnswer::Keep:
    case TAnswer::Dropped: break;
  }
  return TTakeUp::Start;
}

TTakeUp TakeUpBeforeLoad(const TWorkMemory& m, const TWorkWindow& w) {
  switch (ask(m, w)) {
    case TAnswer::Resumed: return TTakeUp::Resumed;
    case TAnswer::Kept: return TTakeUp::Kept;
    // completing them is what the user chose: the window opens on them
    case TAnswer::Keep: return TTakeUp::Start;
    case TAnswer::Nothing:
    case TAnswer::Dropped: break;
  }
  return TTakeUp::Load;
}

bool OpenAtSaved(const TWorkMemory& m, const TWorkWindow& w, const std::function<void()>& startNew,
                 const std::function<void()>& load) {
  switch (TakeUpBeforeLoad(m, w)) {
    case TTakeUp::Kept: return false;
    case TTakeUp::Resumed: break;
    case TTakeUp::Start: startNew(); break;
    case TTakeUp::Load: load(); break;
  }
  return true;
}

}  // namespace WorkMemory
