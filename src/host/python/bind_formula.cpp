// yformula and Zo_Frm, which is a yformula in scripts as in the library.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "formula/yformula.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_frm.h"
#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "tables/table_set.h"

namespace py = pybind11;

namespace zopy {

void BindFormulaText(py::module_& m) {
    // There are two add overloads, which pybind11 tries in the order registered: a text quantity
    // reaches the first, and a number with its three extra arguments reaches the second.
    py::class_<yformula>(m, "yformula")
        .def(py::init<>())
        .def(
            "add", [](yformula& f, int32_t id, const Text& quantity) { return f.add(id, quantity.bytes); },
            py::arg("id"), py::arg("quantity"))
        .def("add", py::overload_cast<int32_t, double, int, bool>(&yformula::add), py::arg("id"),
             py::arg("quantity"), py::arg("decimals"), py::arg("exponentForm"))
        .def("get", [](const yformula& f) { return Out(f.get()); })
        // None empties the formula, as a null text does.
        .def(
            "set", [](yformula& f, const std::optional<Text>& text) { return f.set(CStr(text)); },
            py::arg("text"))
        .def(
            "read",
            [](yformula& f, Handle table, Handle ruler) { return table ? f.read(table.db, ruler.db) : 0; },
            py::arg("table"), py::arg("ruler"))
        .def("count", &yformula::count)
        .def("resize", &yformula::resize, py::arg("fromSize"), py::arg("toSize"), py::arg("decimals"),
             py::arg("exponentForm"))
        .def(
            "to_volume",
            [](yformula& f, CZotable* tables, double factor, int decimals, bool exponentForm) {
                // With None for the table set no call is made and 0 is returned; decimals and
                // exponent form default to 3 and false.
                return tables != nullptr ? f.to_volume(tables, factor, decimals, exponentForm) : 0;
            },
            py::arg("tables"), py::arg("factor"), py::arg("decimals") = 3, py::arg("exponentForm") = false)
        .def(
            "to_weight",
            [](yformula& f, CZotable* tables, double factor, int decimals, bool exponentForm) {
                return tables != nullptr ? f.to_weight(tables, factor, decimals, exponentForm) : 0;
            },
            py::arg("tables"), py::arg("factor"), py::arg("decimals") = 3, py::arg("exponentForm") = false)
        .def("parse", [](const yformula& f) {
            std::vector<int32_t> ids;
            std::vector<double> quantities;
            // A negative result from parse means failure; the lists are emptied so the script gets
            // two empty lists instead of partial values.
            if (f.parse(&ids, &quantities) < 0) {
                ids.clear();
                quantities.clear();
            }
            // pybind11/stl turns both vectors into Python lists inside the tuple.
            return py::make_tuple(ids, quantities);
        });
}

void BindFrame(py::module_& m) {
    // As a subclass of yformula, Zo_Frm also carries add, get, set and the other yformula methods.
    py::class_<Zo_Frm, yformula>(m, "Zo_Frm")
        .def(py::init<>())
        .def(
            "SetUnits",
            [](Zo_Frm& f, const Zo_Units* units) {
                // None leaves the units as they were.
                if (units != nullptr) f.SetUnits(*units);
            },
            py::arg("units"))
        .def("GetUnits", &Zo_Frm::GetUnits)
        .def("Clear", &Zo_Frm::Clear)
        .def(
            "Read",
            [](Zo_Frm& f, CZotable* tables, int32_t spec) {
                // The table set is passed by reference and the spec as a ZOSPEC; None gives 0
                // without a call.
                return tables != nullptr ? f.read(*tables, static_cast<ZOSPEC>(spec)) : 0;
            },
            py::arg("tables"), py::arg("spec"))
        .def(
            "Resize",
            [](Zo_Frm& f, const Zo_BaseAndCan* baseAndCan) {
                // None gives 0 without calling resize.
                return baseAndCan != nullptr ? f.resize(*baseAndCan) : 0;
            },
            py::arg("baseAndCan"))
        .def("IsEmpty", &Zo_Frm::IsEmpty)
        .def_readwrite("m_SlaveId", &Zo_Frm::m_SlaveId)
        .def_readwrite("m_CanWeight0", &Zo_Frm::m_CanWeight0)
        .def_readwrite("m_Nom_Q0", &Zo_Frm::m_Nom_Q0);
}

}  // namespace zopy
