// The value records of a job: can, base, base in a can, units, substrate. The module keeps the
// library's own derivations: a Zo_BaseAndCan is a Zo_Base and a Zo_Can.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "formula/zo_base.h"
#include "formula/zo_base_and_can.h"
#include "formula/zo_can.h"
#include "formula/zo_substrate.h"
#include "formula/zo_units.h"
#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "tables/table_set.h"

namespace py = pybind11;

namespace zopy {

using Reflectance = std::array<double, Zo_Substrate::kReflectancePoints>;

// The five numeric fields become plain read-write attributes. Zo_Can must be registered before
// BindBaseAndCan runs, because Zo_BaseAndCan names it as a base.
void BindCan(py::module_& m) {
    // The class object is kept in a variable so that TextAttribute can add CanDescr after the
    // chain of calls.
    py::class_<Zo_Can> can(m, "Zo_Can");
    can.def(py::init<>())
        .def("Clear", &Zo_Can::Clear)
        .def(
            "Set",
            [](Zo_Can& c, int32_t id, CZotable* tables) {
                // Passing None for tables returns 0 and leaves the can unchanged. Otherwise the id
                // is handed to the library as given.
                return tables != nullptr ? c.Set(id, *tables) : 0;
            },
            py::arg("id"), py::arg("tables"))
        .def_readwrite("CanId", &Zo_Can::CanId)
        .def_readwrite("Nom_Q", &Zo_Can::Nom_Q)
        .def_readwrite("H_min", &Zo_Can::H_min)
        .def_readwrite("H_max", &Zo_Can::H_max)
        .def_readwrite("CanWeight", &Zo_Can::CanWeight);
    // CanDescr reads as a decoded text cut at its first NUL byte or at 1023 bytes. Assigning it
    // takes a str or bytes and replaces the whole string.
    TextAttribute(can, "CanDescr", &Zo_Can::CanDescr);
}

void BindBase(py::module_& m) {
    py::class_<Zo_Base> base(m, "Zo_Base");
    base.def(py::init<>())
        .def("Clear", &Zo_Base::Clear)
        .def(
            "Set",
            [](Zo_Base& b, int32_t id, CZotable* tables) {
                return tables != nullptr ? b.Set(id, *tables) : 0;
            },
            py::arg("id"), py::arg("tables"))
        .def(
            "SetAsManualBase",
            [](Zo_Base& b, const std::optional<Text>& formula, std::optional<int> weightMode) {
                // Either argument may be None and then becomes a null pointer. A given weightMode
                // is passed as a pointer to the optional's own int, which exists only for the
                // length of this call.
                b.SetAsManualBase(CStr(formula), weightMode ? &*weightMode : nullptr);
            },
            py::arg("formula"), py::arg("weightMode"))
        .def_readwrite("BasId", &Zo_Base::BasId)
        .def_readwrite("Spec_W", &Zo_Base::Spec_W)
        .def_readwrite("Fill_Q", &Zo_Base::Fill_Q)
        .def_readwrite("Fill_W", &Zo_Base::Fill_W)
        .def_readwrite("Fill_QC", &Zo_Base::Fill_QC)
        .def_readwrite("Fill_WC", &Zo_Base::Fill_WC)
        .def_readwrite("BaseWeightMode", &Zo_Base::BaseWeightMode)
        .def_readwrite("BaseFrmId", &Zo_Base::BaseFrmId)
        .def_readwrite("BaseIsDispensable", &Zo_Base::BaseIsDispensable);
    // BaseCode, BaseDescr and BaseFrm follow the text rules of script_values.h rather than
    // pybind11's default str conversion.
    TextAttribute(base, "BaseCode", &Zo_Base::BaseCode);
    TextAttribute(base, "BaseDescr", &Zo_Base::BaseDescr);
    TextAttribute(base, "BaseFrm", &Zo_Base::BaseFrm);
}

void BindBaseAndCan(py::module_& m) {
    // Zo_BaseAndCan has two registered bases, so a script sees the attributes and methods of both
    // Zo_Base and Zo_Can on it. Both bases must already be registered when this runs.
    py::class_<Zo_BaseAndCan, Zo_Base, Zo_Can>(m, "Zo_BaseAndCan")
        .def(py::init<>())
        .def("Clear", &Zo_BaseAndCan::Clear)
        .def("GetCurrentFillQuantity",
             [](const Zo_BaseAndCan& bc) {
                 double quantity = 0.0, weight = 0.0;
                 const int result = bc.GetCurrentFillQuantity(quantity, weight);
                 // The library returns its result through output references, and pybind11 cannot
                 // hand those back, so the script gets (result, quantity, weight). Quantity and
                 // weight start at 0.0.
                 return py::make_tuple(result, quantity, weight);
             })
        .def("HasCustomQuantities", &Zo_BaseAndCan::HasCustomQuantities);
}

// The unit, both fractions and the weight flag are read-write attributes. m_sName crosses the
// boundary as a text.
void BindUnits(py::module_& m) {
    py::class_<Zo_Units> units(m, "Zo_Units");
    units.def(py::init<>())
        .def("Clear", &Zo_Units::Clear)
        .def_readwrite("m_dUnit", &Zo_Units::m_dUnit)
        .def_readwrite("m_dFraction", &Zo_Units::m_dFraction)
        .def_readwrite("m_dFraction2", &Zo_Units::m_dFraction2)
        .def_readwrite("m_bWeightMode", &Zo_Units::m_bWeightMode);
    TextAttribute(units, "m_sName", &Zo_Units::m_sName);
}

void BindSubstrate(py::module_& m) {
    py::class_<Zo_Substrate>(m, "Zo_Substrate")
        .def(py::init<>())
        .def("Clear", &Zo_Substrate::Clear)
        .def("SetID", &Zo_Substrate::SetID, py::arg("id"))
        .def("GetID", &Zo_Substrate::GetID)
        .def(
            "SetCustomBackColor",
            [](Zo_Substrate& s, const Text& name, const Reflectance& values) {
                // Reflectance is a fixed-size std::array, so pybind11 accepts only a sequence of
                // exactly kReflectancePoints numbers and rejects any other length before this
                // runs. The name's raw bytes are passed on.
                return s.SetCustomBackColor(name.bytes, values.data());
            },
            py::arg("name"), py::arg("values"))
        .def("GetCustomBackColor",
             [](const Zo_Substrate& s) {
                 std::string name;
                 // The zero-initialised array means any point the library leaves unwritten reads
                 // as 0.0.
                 Reflectance values{};
                 const bool custom = s.GetCustomBackColor(&name, values.data());
                 // The tuple is (custom flag, decoded name, reflectance list), with the flag first
                 // so a script can test it before using the rest.
                 return py::make_tuple(custom, Out(name), values);
             })
        .def("HasCustomColor", &Zo_Substrate::HasCustomColor)
        .def("ResetCustomBackColor", &Zo_Substrate::ResetCustomBackColor);
}

}  // namespace zopy
