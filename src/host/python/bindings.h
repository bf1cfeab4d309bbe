#pragma once
// The parts of the ZOTABLE module, each registering its classes, enumerations and functions.
// module.cpp calls them in the order scripts see the names.
#include <pybind11/pybind11.h>

namespace zopy {

void BindTableSet(pybind11::module_& m);  // CZotable, ZOSPEC
void BindCan(pybind11::module_& m);
void BindBase(pybind11::module_& m);
void BindBaseAndCan(pybind11::module_& m);
void BindUnits(pybind11::module_& m);
void BindMask(pybind11::module_& m);
void BindSubstrate(pybind11::module_& m);
void BindShopData(pybind11::module_& m);
void BindLocalPath(pybind11::module_& m);
void BindTableSetEx(pybind11::module_& m);
void BindFormulaText(pybind11::module_& m);  // yformula
void BindFrame(pybind11::module_& m);        // Zo_Frm
void BindFormulaSource(pybind11::module_& m);
void BindJob(pybind11::module_& m);         // HFormula
void BindFormulaJob(pybind11::module_& m);  // Zo_Formula
void BindJobStores(pybind11::module_& m);   // hformula_SaveInArchive, hformula_SaveInHistory

}  // namespace zopy
