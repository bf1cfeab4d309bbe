// CZotable with the table identifiers, and CZomask.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "tables/ZO_TblCmask.h"
#include "tables/table_set.h"

namespace py = pybind11;

namespace zopy {

namespace {

// Tables 36 to 38 are the workstation's own and have no name in scripts.
void BindTableIds(py::module_& m) {
    // py::arithmetic lets scripts compare the values with ints and combine them arithmetically.
    // export_values also places every name, Y_N_MAX included, directly on the module, so scripts
    // can write ZOTABLE.Y_CANS as well as ZOTABLE.ZOSPEC.Y_CANS.
    py::enum_<ZOSPEC>(m, "ZOSPEC", py::arithmetic())
        .value("Y_PRODUCTS", Y_PRODUCTS)
        .value("Y_SUBPRODS", Y_SUBPRODS)
        .value("Y_CNTS", Y_CNTS)
        .value("Y_BASES", Y_BASES)
        .value("Y_CNT_BLND", Y_CNT_BLND)
        .value("Y_CNT_KS", Y_CNT_KS)
        .value("Y_BAS_BLND", Y_BAS_BLND)
        .value("Y_BAS_KS", Y_BAS_KS)
        .value("Y_CANS", Y_CANS)
        .value("Y_CNT_HUE", Y_CNT_HUE)
        .value("Y_BAS_HUE", Y_BAS_HUE)
        .value("Y_FRM", Y_FRM)
        .value("Y_FRM_REFL", Y_FRM_REFL)
        .value("Y_CUS", Y_CUS)
        .value("Y_MASK", Y_MASK)
        .value("Y_CYLINDER", Y_CYLINDER)
        .value("Y_APPROACH", Y_APPROACH)
        .value("Y_UCOAT", Y_UCOAT)
        .value("Y_SPECPROC", Y_SPECPROC)
        .value("Y_ARCHIVE", Y_ARCHIVE)
        .value("Y_LABEL", Y_LABEL)
        .value("Y_PARAM", Y_PARAM)
        .value("Y_RULER", Y_RULER)
        .value("Y_SINGLE_KS", Y_SINGLE_KS)
        .value("Y_THICKNESS", Y_THICKNESS)
        .value("Y_SUBSTRATE", Y_SUBSTRATE)
        .value("Y_BASESFRM", Y_BASESFRM)
        .value("Y_CNT_FF", Y_CNT_FF)
        .value("Y_BAS_FF", Y_BAS_FF)
        .value("Y_FRMCODES", Y_FRMCODES)
        .value("Y_SINGLE_BLND", Y_SINGLE_BLND)
        .value("Y_TBLCODE", Y_TBLCODE)
        .value("Y_NCSCORR", Y_NCSCORR)
        .value("Y_FRM_HISTORY", Y_FRM_HISTORY)
        .value("Y_COLORKEY", Y_COLORKEY)
        .value("Y_CLRPRDS", Y_CLRPRDS)
        .value("Y_N_MAX", Y_N_MAX)
        .export_values();
}

}  // namespace

// Every method below that takes a record-store handle accepts None or a capsule from Handle. With
// None it returns 0 without calling the library, so scripts cannot tell a missing handle from a
// library result of 0.
void BindTableSet(py::module_& m) {
    // DblCanSize and CanSize default canId to 0 when the script leaves it out, and the remaining
    // plain methods are passed straight through.
    py::class_<CZotable>(m, "CZotable")
        .def(py::init<>())
        .def("SetDataId", &CZotable::SetDataId, py::arg("id"))
        .def("SetYtoArbor", &CZotable::SetYtoArbor)
        .def("GetDataId", &CZotable::GetDataId)
        .def("GetDataDir", [](const CZotable& t) { return Out(t.GetDataDir()); })
        .def("GetHtmlDir",
             [](CZotable& t) {
                 std::string dir;
                 // GetHtmlDir writes into a string it is given, so the wrapper supplies a local
                 // one and returns it as a decoded text.
                 t.GetHtmlDir(dir);
                 return Out(dir);
             })
        .def("DblCanSize", &CZotable::DblCanSize, py::arg("canId") = 0)
        .def("FrmCanSize", &CZotable::FrmCanSize)
        .def("CanSize", &CZotable::CanSize, py::arg("canId") = 0)
        .def("SpecificWeight", &CZotable::SpecificWeight, py::arg("cntId"))
        .def("Frieze", &CZotable::Frieze)
        .def("Defrieze", &CZotable::Defrieze)
        .def(
            "Open", [](CZotable& t, Handle db) { return db ? t.Open(db.db) : 0; }, py::arg("db"))
        .def(
            "Handle",
            [](CZotable& t, int32_t spec) {
                // The script object of this very table set (a CZotableEx stays one), which the handle
                // keeps alive.
                return HandleObject(t.Handle(spec), py::cast(&t, py::return_value_policy::reference));
            },
            py::arg("spec"))
        .def("CloseAll", py::overload_cast<>(&CZotable::CloseAll))
        .def("CloseAll", py::overload_cast<int>(&CZotable::CloseAll), py::arg("levelMask"))
        .def(
            "GetCurLevel", [](const CZotable& t, Handle db) { return db ? t.GetCurLevel(db.db) : 0; },
            py::arg("db"))
        .def(
            "GetLevelMask", [](const CZotable& t, Handle db) { return db ? t.GetLevelMask(db.db) : 0; },
            py::arg("db"))
        .def(
            "Select", [](CZotable& t, Handle db, int32_t id) { return db ? t.Select(db.db, id) : 0; },
            py::arg("db"), py::arg("id"))
        .def(
            "First", [](CZotable& t, Handle db) { return db ? t.First(db.db) : 0; }, py::arg("db"))
        .def(
            "Next", [](CZotable& t, Handle db) { return db ? t.Next(db.db) : 0; }, py::arg("db"))
        .def(
            "GetNextFreeId", [](CZotable& t, Handle db) { return db ? t.GetNextFreeId(db.db) : 0; },
            py::arg("db"))
        .def(
            "TmpOpen",
            [](CZotable& t, Handle db) {
                // The state begins at 0 and is returned to the script as a plain value. With None
                // for db the library is not called and 0 comes back.
                uint32_t state = 0;
                if (db) t.TmpOpen(db.db, state);
                return state;
            },
            py::arg("db"))
        .def(
            "TmpClose",
            [](CZotable& t, Handle db, uint32_t state) {
                // A missing handle returns 0 without calling TmpClose. Otherwise the script gets
                // back the state as it stands after the call.
                if (!db) return uint32_t{0};
                t.TmpClose(db.db, state);
                return state;
            },
            py::arg("db"), py::arg("state"))
        .def("SingleProduct", &CZotable::SingleProduct)
        .def("UnitAndFraction",
             [](CZotable& t) {
                 double unit = 0.0, fraction = 0.0, fraction2 = 0.0;
                 bool weightMode = false;
                 std::string name;
                 t.UnitAndFraction(&unit, &fraction, &fraction2, &weightMode, &name);
                 // The outputs are returned in the order the library writes them. The weight flag
                 // becomes the int 1 or 0 rather than a Python bool, and the name is decoded as a
                 // text.
                 return py::make_tuple(unit, fraction, fraction2, weightMode ? 1 : 0, Out(name));
             })
        .def("CreateColorKeyDb", &CZotable::CreateColorKeyDb);
    // ZOSPEC is registered from within BindTableSet, so the table identifiers appear right after
    // CZotable.
    BindTableIds(m);
}

// The two Fill overloads are tried in order. A CZotable or None matches the first, since the
// pointer argument accepts None and then gives 0. Only a handle capsule reaches the second.
void BindMask(py::module_& m) {
    py::class_<CZomask>(m, "CZomask")
        .def(py::init<>())
        .def("Clear", &CZomask::Clear)
        .def(
            "Fill",
            [](CZomask& mask, const Text& kind, CZotable* tables) {
                // The library receives the kind's bytes as a C string, so any bytes after a NUL
                // inside it are not seen.
                return tables != nullptr ? mask.Fill(kind.bytes.c_str(), *tables) : 0;
            },
            py::arg("kind"), py::arg("tables"))
        .def(
            "Fill",
            [](CZomask& mask, const Text& kind, Handle db) {
                return db ? mask.Fill(kind.bytes.c_str(), db.db) : 0;
            },
            py::arg("kind"), py::arg("db"))
        .def("Inspect", &CZomask::Inspect, py::arg("id"))
        .def("GetLen", &CZomask::GetLen)
        .def("GetNullFlag", &CZomask::GetNullFlag)
        .def("SetNullFlag", &CZomask::SetNullFlag, py::arg("flag"));
}

}  // namespace zopy
