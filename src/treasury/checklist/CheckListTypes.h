#pragma once
#include <QString>

#include "checkfilter/CheckFilterState.h"

// The check lists by kind and state; 13 and 14 are the check flow report's.
enum TCheckList {
  clInSanogh = 0,
  clDaryaft,
  clPardakht,
  clSareHesab,
  clDaryaftBargashtani,
  clDaryaftOdat,
  clDaryaftOdat_SareHesab,
  clDaryaftOdat_Vagozari,
  clDaryaftVagozar,
  clDaryaftVosol,
  clPardakhtOdat,
  clPardakhtPas,
  clPardakhtBargashtani,
  clCycleDaryaftPardakht,
  clCycleDaryaftPardakht_Month
};

enum TActivateCheck { acActive, acNotActive, acAll };

// What fixes one list kind: its condition on kind and status (program text,
// no outside values), its captions and its print template.
struct TCheckKindInfo {
  QString condition;
  QString title;
  QString actionDateCaption;     // empty: hidden
  QString actionAccountCaption;  // empty: hidden
  QString accountColumn;
  QString templateName;
  bool statusColumn = false;
  // Whether the active/inactive choice is offered; otherwise the list takes
  // its default (defaultActive).
  bool activeChoice = false;
  TActivateCheck defaultActive = acActive;
  bool rowSection = true;
};

// The kind's row; kinds outside 0-12 give the first kind's.
const TCheckKindInfo& CheckKindInfo(TCheckList kind);
