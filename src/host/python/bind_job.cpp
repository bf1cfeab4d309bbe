// The job record: Zo_ShopData, the formula sources and HFormula.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "job/hformula.h"
#include "job/job_side_records.h"
#include "tables/table_set.h"

namespace py = pybind11;

namespace zopy {

namespace {

using Reflectance = std::array<double, HFormula::kReflectancePoints>;
using Triple = std::array<double, 3>;
using ColorimetryGetter = int (HFormula::*)(double*, double*) const;
using ColorimetrySetter = int (HFormula::*)(const double*, const double*);

// The reflectance curve and the triple, or (0,) when the library gives none.
auto GetColorimetry(ColorimetryGetter get) {
    // The getter fills the triple first and the curve second. A result other than 1 means no data,
    // and the script gets the single-item tuple (0,). On success the tuple is (curve, triple), the
    // reverse of the argument order.
    return [get](const HFormula& job) {
        Reflectance refl{};
        Triple xyz{};
        if ((job.*get)(xyz.data(), refl.data()) != 1) return py::make_tuple(0);
        return py::make_tuple(refl, xyz);
    };
}

// Either list may be None: that array is left as it is.
auto SetColorimetry(ColorimetrySetter set) {
    return [set](HFormula& job, const std::optional<Reflectance>& refl, const std::optional<Triple>& xyz) {
        // A list given as None is passed as nullptr; the triple goes first and the curve second,
        // in the same order the getters fill them.
        return (job.*set)(xyz ? xyz->data() : nullptr, refl ? refl->data() : nullptr);
    };
}

// The value of a getter that reports through its result, -1 when it has none.
auto GetOrMinusOne(int (HFormula::*get)(int*) const) {
    return [get](const HFormula& job) {
        int value = 0;
        // Any result other than 1 gives -1, whatever the library wrote to `value`.
        return (job.*get)(&value) == 1 ? value : -1;
    };
}

// A text getter that returns the id and fills the text: the text.
auto TextOf(int32_t (HFormula::*get)(std::string*) const) {
    // The id the getter returns is dropped; only the filled text reaches the script.
    return [get](const HFormula& job) {
        std::string text;
        (job.*get)(&text);
        return Out(text);
    };
}

// A text getter that fills a line.
auto LineOf(void (HFormula::*get)(std::string&) const) {
    // For getters that take a reference and return nothing, so the text is all the script gets.
    return [get](const HFormula& job) {
        std::string text;
        (job.*get)(text);
        return Out(text);
    };
}

}  // namespace

void BindShopData(py::module_& m) {
    // The class object is kept in a variable because each text member is added by a separate
    // TextAttribute call.
    py::class_<Zo_ShopData> shop(m, "Zo_ShopData");
    // m_Nprog is exposed as a plain read-write attribute, unlike the text members below.
    shop.def(py::init<>()).def("Clear", &Zo_ShopData::Clear).def_readwrite("m_Nprog", &Zo_ShopData::m_Nprog);
    TextAttribute(shop, "m_Shop1", &Zo_ShopData::m_Shop1);
    TextAttribute(shop, "m_Shop2", &Zo_ShopData::m_Shop2);
    TextAttribute(shop, "m_Shop3", &Zo_ShopData::m_Shop3);
    TextAttribute(shop, "m_CustomKey1", &Zo_ShopData::m_CustomKey1);
    TextAttribute(shop, "m_CustomKey2", &Zo_ShopData::m_CustomKey2);
    TextAttribute(shop, "m_CustomKey3", &Zo_ShopData::m_CustomKey3);
    TextAttribute(shop, "m_CustomComment", &Zo_ShopData::m_CustomComment);
    TextAttribute(shop, "m_PcId", &Zo_ShopData::m_PcId);
    TextAttribute(shop, "m_UserId", &Zo_ShopData::m_UserId);
    TextAttribute(shop, "m_UserName", &Zo_ShopData::m_UserName);
}

void BindFormulaSource(py::module_& m) {
    // py::arithmetic lets scripts combine and compare the values as integers. export_values also
    // puts each name on the module itself, so HF_SOURCE_CUSTOM works without the enum prefix.
    py::enum_<HF_DATASOURCE_TYPE>(m, "HF_DATASOURCE_TYPE", py::arithmetic())
        .value("HF_SOURCE_STANDARD", HF_SOURCE_STANDARD)
        .value("HF_SOURCE_CUSTOM", HF_SOURCE_CUSTOM)
        .value("HF_SOURCE_MANUAL", HF_SOURCE_MANUAL)
        .value("HF_SOURCE_COLOUR_MATCHING", HF_SOURCE_COLOUR_MATCHING)
        .value("HF_SOURCE_REMOTE", HF_SOURCE_REMOTE)
        .value("HF_SOURCE_REMOTEFIXED", HF_SOURCE_REMOTEFIXED)
        .value("HF_SOURCE_CORRECTION_OLD_CAN", HF_SOURCE_CORRECTION_OLD_CAN)
        .value("HF_SOURCE_CORRECTION_NEW_CAN", HF_SOURCE_CORRECTION_NEW_CAN)
        .value("HF_SOURCE_LAST", HF_SOURCE_LAST)
        .export_values();
}

// Getters with output arguments are wrapped so that the script receives return values. Each method
// that takes a table set, substrate, units or shop data by pointer returns 0 for None without
// calling the library, except GetSub, which returns None.
void BindJob(py::module_& m) {
    py::class_<HFormula>(m, "HFormula")
        .def(py::init<>())
        .def("Empty", &HFormula::Empty)
        .def("StatusEx", &HFormula::StatusEx, py::arg("formulaChoice"))
        .def("GetDataId",
             [](const HFormula& job) {
                 std::string descr;
                 // Whatever GetDataId returns is not passed on; the script gets only the filled
                 // description.
                 job.GetDataId(&descr);
                 return Out(descr);
             })
        .def("GetPrd", TextOf(&HFormula::GetPrd))
        .def("GetSpd", TextOf(&HFormula::GetSpd))
        .def("GetClr", TextOf(&HFormula::GetClr))
        .def("GetLog",
             [](const HFormula& job) {
                 std::string text;
                 // As with GetDataId, only the filled text is returned.
                 job.GetLog(&text);
                 return Out(text);
             })
        .def("GetCnt", LineOf(&HFormula::GetCnt))
        .def("GetCnx", LineOf(&HFormula::GetCnx))
        .def("GetCnc", LineOf(&HFormula::GetCnc))
        .def("GetSub", py::overload_cast<>(&HFormula::GetSub, py::const_))
        .def(
            "GetSub",
            [](const HFormula& job, Zo_Substrate* substrate) -> py::object {
                if (substrate == nullptr) return py::none();
                // The substrate is filled in place, then the same Python object is returned by
                // reference, so no copy is made and ownership stays with the script.
                job.GetSub(*substrate);
                // The script's own object, filled.
                return py::cast(substrate, py::return_value_policy::reference);
            },
            py::arg("substrate"))
        .def("GetX02", GetColorimetry(&HFormula::GetX02))
        .def("GetX10", GetColorimetry(&HFormula::GetX10))
        .def("SetX02", SetColorimetry(&HFormula::SetX02), py::arg("refl"), py::arg("xyz"))
        .def("SetX10", SetColorimetry(&HFormula::SetX10), py::arg("refl"), py::arg("xyz"))
        .def("GetRemoteSource", LineOf(&HFormula::GetRemoteSource))
        .def("ClrTok",
             [](const HFormula& job) {
                 std::string key1, key2, key3, comment;
                 // The result is a list of four texts in the order key1, key2, key3, comment.
                 job.ClrTok(&key1, &key2, &key3, &comment);
                 return std::vector<Text>{Out(key1), Out(key2), Out(key3), Out(comment)};
             })
        .def("GeBaseLinkedFlag", &HFormula::GeBaseLinkedFlag)
        .def("GetFormulaSource", [](const HFormula& job) { return static_cast<int>(job.GetFormulaSource()); })
        .def(
            "UpdateUnits",
            [](const HFormula& job, Zo_Units* units, int direction) {
                // direction defaults to 0; None for units gives 0.
                return units != nullptr ? job.UpdateUnits(units, direction) : 0;
            },
            py::arg("units"), py::arg("direction") = 0)
        .def("GetLqnt", &HFormula::GetLqnt)
        .def("GetShlPos",
             [](const HFormula& job) {
                 std::array<int, 3> pos{};
                 // Gives the three positions as a list when the library answers 1, otherwise an
                 // empty list.
                 return job.GetShlPos(pos.data()) == 1 ? std::vector<int>(pos.begin(), pos.end())
                                                       : std::vector<int>();
             })
        .def("GetPnc", GetOrMinusOne(&HFormula::GetPnc))
        .def("GetPlg", GetOrMinusOne(&HFormula::GetPlg))
        .def(
            "SetSub",
            [](HFormula& job, const Zo_Substrate* substrate) {
                // This form takes a substrate object; the overload below takes its id.
                return substrate != nullptr ? job.SetSub(*substrate) : 0;
            },
            py::arg("substrate"))
        .def("SetSub", py::overload_cast<int32_t>(&HFormula::SetSub), py::arg("id"))
        .def(
            "SetPrd",
            [](HFormula& job, const CZotable* tables, int32_t productId, int32_t subproductId) {
                // This SetPrd takes a table set and two ids; the text form below has default ids
                // and is tried after this one.
                return tables != nullptr ? job.SetPrd(tables, productId, subproductId) : 0;
            },
            py::arg("tables"), py::arg("productId"), py::arg("subproductId"))
        .def(
            "SetPrd",
            [](HFormula& job, const std::optional<Text>& productText,
               const std::optional<Text>& subproductText, int32_t productId, int32_t subproductId) {
                return job.SetPrd(Ptr(productText), Ptr(subproductText), productId, subproductId);
            },
            py::arg("productText"), py::arg("subproductText"), py::arg("productId") = 0,
            py::arg("subproductId") = 0)
        .def(
            "SetDataId",
            [](HFormula& job, const CZotable* tables, const std::optional<Text>& descr) {
                // None for the table set gives 0; the description may be None.
                return tables != nullptr ? job.SetDataId(tables, Ptr(descr)) : 0;
            },
            py::arg("tables"), py::arg("descr"))
        .def(
            "SetDataId",
            [](HFormula& job, uint32_t id, const std::optional<Text>& descr) {
                return job.SetDataId(id, Ptr(descr));
            },
            py::arg("id"), py::arg("descr"))
        .def(
            "SetFrm",
            [](HFormula& job, const std::optional<Text>& text, double quantity,
               const std::optional<Text>& functionText,
               int32_t slaveId) { return job.SetFrm(CStr(text), quantity, CStr(functionText), slaveId); },
            py::arg("text"), py::arg("quantity"), py::arg("functionText") = py::none(),
            py::arg("slaveId") = 0)
        .def(
            "SetClr",
            [](HFormula& job, const CZotable* tables, int32_t colourId) {
                return tables != nullptr ? job.SetClr(tables, colourId) : 0;
            },
            py::arg("tables"), py::arg("colourId"))
        .def("SetEmptyClr", &HFormula::SetEmptyClr)
        .def("SetBaseLinkedFlag", &HFormula::SetBaseLinkedFlag, py::arg("linked"))
        .def("SetUnit", &HFormula::SetUnit, py::arg("weightMode"), py::arg("unit"), py::arg("fraction"),
             py::arg("fraction2"))
        .def(
            "SetRemoteSource", [](HFormula& job, const Text& text) { job.SetRemoteSource(text.bytes); },
            py::arg("text"))
        .def(
            "ReadPy",
            // Data ids are unsigned, as GetDataId gives them; the reader takes them as the library's
            // callers do.
            [](HFormula& job, const std::optional<Text>& path, uint32_t dataId) {
                // The conversion works modulo 2^32, so 4294967295 from a script reaches the reader
                // as -1.
                return job.Py_Read(CStr(path), static_cast<int32_t>(dataId));
            },
            py::arg("path"), py::arg("dataId"))
        .def(
            "WritePy",
            [](HFormula& job, const std::optional<Text>& path, const std::optional<Text>& cntText) {
                return job.Py_Write(CStr(path), CStr(cntText));
            },
            py::arg("path"), py::arg("cntText"))
        .def(
            "SetCan",
            [](HFormula& job, CZotable* tables, int32_t canId) {
                // This is the table-set form of SetCan; the text form below takes the nominal
                // quantity and can weight directly.
                return tables != nullptr ? job.SetCan(tables, canId) : 0;
            },
            py::arg("tables"), py::arg("canId"))
        .def(
            "SetCan",
            [](HFormula& job, const std::optional<Text>& text, double nomQ, int canWeight) {
                return job.SetCan(Ptr(text), nomQ, canWeight);
            },
            py::arg("text"), py::arg("nomQ"), py::arg("canWeight"))
        .def(
            "SetFormulaSource",
            [](HFormula& job, int source) {
                // The script's int is cast to HF_DATASOURCE_TYPE, and the library's result is
                // returned as an int.
                return static_cast<int>(job.SetFormulaSource(static_cast<HF_DATASOURCE_TYPE>(source)));
            },
            py::arg("source"))
        .def(
            "UpdateShopData",
            [](HFormula& job, Zo_ShopData* shop, int direction) {
                // direction defaults to 0; None for the shop data gives 0.
                return shop != nullptr ? job.UpdateShopData(*shop, direction) : 0;
            },
            py::arg("shop"), py::arg("direction") = 0)
        .def(
            "Frieze",
            [](HFormula& job, CZotable* tables) {
                // Frieze is called with nullptr as its second argument; None for the table set
                // gives 0.
                return tables != nullptr ? job.Frieze(tables, nullptr) : 0;
            },
            py::arg("tables"))
        .def(
            "Defrieze",
            [](HFormula& job, CZotable* tables) { return tables != nullptr ? job.Defrieze(tables) : 0; },
            py::arg("tables"));
}

}  // namespace zopy
