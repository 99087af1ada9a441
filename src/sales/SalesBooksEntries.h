#pragma once

class TMainClass;

// Production formulas, the parties book and the sales regions: their
// launcher bodies and the invoice window's production hooks.
namespace SalesBooksEntries {
void ShowFormolTolid();
void Show_Telephone();
void Show_Manategh();
void Register(TMainClass& main);
}  // namespace SalesBooksEntries
