// CZotableEx, a CZotable in scripts as in the library, and the local directory.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "dictionary/table_set_ex.h"
#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "registry/locations.h"

namespace py = pybind11;

namespace zopy {

// The lambda lets the library fill a string and hands it to the script through Out; the script
// passes no arguments.
void BindLocalPath(py::module_& m) {
    m.def("Zo_LocalPath", [] {
        std::string path;
        Zo_LocalPath(path);
        return Out(path);
    });
}

void BindTableSetEx(py::module_& m) {
    // Declaring CZotable as the base lets a CZotableEx go wherever a CZotable argument is taken,
    // and it inherits the methods bound for CZotable.
    py::class_<CZotableEx, CZotable>(m, "CZotableEx")
        .def(py::init<>())
        .def(
            "SetDataDir", [](CZotableEx& t, const Text& dir) { t.SetDataDir(dir.bytes); }, py::arg("dir"))
        .def(
            "Create", [](CZotableEx& t, int32_t spec) { return t.Create(static_cast<ZOSPEC>(spec)); },
            py::arg("spec"))
        .def(
            "Delete", [](CZotableEx& t, int32_t spec) { return t.Delete(static_cast<ZOSPEC>(spec)); },
            py::arg("spec"))
        .def(
            "Exist", [](CZotableEx& t, int32_t spec) { return t.Exist(static_cast<ZOSPEC>(spec)); },
            py::arg("spec"))
        .def(
            "AlignTable",
            [](CZotableEx& t, CZotable* other) { return other != nullptr ? t.AlignTable(*other) : false; },
            py::arg("other"))
        .def(
            "AlignTable",
            [](CZotableEx& t, const Text& dir, int32_t productId, int32_t subproductId) {
                // This form takes a directory and two ids; the form above takes another table set
                // and returns false for None without calling the library.
                return t.AlignTable(dir.bytes, productId, subproductId);
            },
            py::arg("dir"), py::arg("productId"), py::arg("subproductId"))
        .def("GetLevelIDs",
             [](CZotableEx& t) {
                 int32_t product = 0, subproduct = 0;
                 // A failed lookup gives the script (0, 0) rather than whatever the library left
                 // in the outputs.
                 if (!t.GetLevelIDs(&product, &subproduct)) product = subproduct = 0;
                 return py::make_tuple(product, subproduct);
             })
        .def("GetGdataDescr", [](CZotableEx& t) { return Out(t.GetGdataDescr()); })
        .def("GetTableLevel", [](CZotableEx& t) { return static_cast<int>(t.GetTableLevel()); })
        .def("GetParamGdataId", &CZotableEx::GetParamGdataId, py::arg("absolute") = false)
        .def(
            "CreateDictionaryItem",
            [](CZotableEx& t, int32_t spec) { return t.CreateDictionaryItem(static_cast<ZOSPEC>(spec)); },
            py::arg("spec"));
}

}  // namespace zopy
