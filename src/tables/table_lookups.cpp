/*
 * Reads single values from the can, colorant and product tables. CanNominal takes a can's nominal
 * quantity from the open can table's current record, or borrows the table and selects the can.
 * CanSize, DblCanSize and FrmCanSize are built on it. The unit readers fill only the out-pointers
 * given, set defaults first, and read the product table's current record when one exists.
 */
#include "store/wdbase.h"
#include "tables/borrowed_table.h"
#include "tables/table_set.h"

double CZotable::CanNominal(int32_t canId) {
    Wdbase* cans = Handle(Y_CANS);
    // Id 0 means the can the open table already stands on, so nothing is selected.
    if (canId == 0 && cans->IsOpen()) return cans->ReadDouble("NOM_Q");
    BorrowedTable borrowed(*this, cans);
    // The result is 0.0 when the table cannot be borrowed or the can is not found.
    if (!borrowed) return 0.0;
    return Select(cans, canId) ? cans->ReadDouble("NOM_Q") : 0.0;
}

// Truncates toward zero: a nominal 2.5 gives 2.
int32_t CZotable::CanSize(int32_t canId) { return static_cast<int32_t>(CanNominal(canId)); }

double CZotable::DblCanSize(int32_t canId) { return CanNominal(canId); }

double CZotable::FrmCanSize() {
    Wdbase* formulas = Handle(Y_FRM);
    if (!formulas->IsOpen()) return 0.0;
    return CanNominal(formulas->ReadLong("CAN_ID"));
}

double CZotable::SpecificWeight(int32_t cntId) {
    Wdbase* colorants = Handle(Y_CNTS);
    if (!colorants->IsOpen() || !Select(colorants, cntId)) return 0.0;
    return colorants->ReadDouble("SPEC_W");
}

int CZotable::SingleProduct() {
    BorrowedTable products(*this, Handle(Y_PRODUCTS));
    if (!products) return 1;
    // An unopenable or empty product table also counts as a single product.
    return products->RecCount() < 2 ? 1 : 0;
}

namespace {

void ReadUnits(Wdbase* products, double* unit, double* fraction, double* fraction2, bool* weightMode,
               std::string* unitName) {
    if (unit != nullptr) *unit = products->ReadDouble("UNIT");
    if (fraction != nullptr) *fraction = products->ReadDouble("FRACTION");
    if (fraction2 != nullptr) *fraction2 = products->ReadDouble("FRACTION2");
    if (weightMode != nullptr) *weightMode = products->ReadBool("WEIGHTMODE");
    if (unitName != nullptr) *unitName = products->Read("UNIT_NAME", 1, 1);
}

}  // namespace

int CZotable::UnitAndFraction(double* unit, double* fraction, double* fraction2, bool* weightMode,
                              std::string* unitName) {
    Wdbase* products = Handle(Y_PRODUCTS);
    // With no open product table or no current record, the defaults and a borrowed table are tried
    // instead.
    if (!products->IsOpen() || products->Eof()) {
        return DefaultUnitAndFraction(unit, fraction, fraction2, weightMode, unitName);
    }
    ReadUnits(products, unit, fraction, fraction2, weightMode, unitName);
    return 1;
}

int CZotable::DefaultUnitAndFraction(double* unit, double* fraction, double* fraction2, bool* weightMode,
                                     std::string* unitName) {
    if (unit != nullptr) *unit = 1.0;
    if (fraction != nullptr) *fraction = 1.0;
    if (fraction2 != nullptr) *fraction2 = 1.0;
    if (weightMode != nullptr) *weightMode = false;
    if (unitName != nullptr) unitName->clear();
    BorrowedTable products(*this, Handle(Y_PRODUCTS));
    if (!products) return 0;
    // At end of file the defaults set above stay, yet the result is 1 because the table could be
    // had.
    if (!products->Eof()) ReadUnits(products.get(), unit, fraction, fraction2, weightMode, unitName);
    return 1;
}
