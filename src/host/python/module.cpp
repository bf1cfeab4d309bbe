// The Python module ZOTABLE: the library's table sets, formulas, bases and cans, job records and
// their archive and history, for scripts. Python 3 calls PyInit_ZOTABLE where Python 2 called
// initZOTABLE.
#include "host/python/bindings.h"

PYBIND11_MODULE(ZOTABLE, m) {
    m.doc() = "Tinting data sets, formulas and jobs of the zotable library";
    zopy::BindTableSet(m);
    zopy::BindCan(m);
    zopy::BindBase(m);
    zopy::BindBaseAndCan(m);
    zopy::BindUnits(m);
    zopy::BindMask(m);
    zopy::BindSubstrate(m);
    zopy::BindShopData(m);
    zopy::BindLocalPath(m);
    zopy::BindTableSetEx(m);
    zopy::BindFormulaText(m);
    zopy::BindFrame(m);
    zopy::BindFormulaSource(m);
    zopy::BindJob(m);
    zopy::BindFormulaJob(m);
    zopy::BindJobStores(m);
}
