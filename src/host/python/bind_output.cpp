// Zo_Formula, a HFormula in scripts as in the library, and saving a job in the archive and the
// history.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/python/bindings.h"
#include "host/python/script_values.h"
#include "job/job_side_records.h"
#include "output/hformula_store.h"
#include "output/zo_formula.h"
#include "tables/table_set.h"

namespace py = pybind11;

namespace zopy {

namespace {

// A getter that fills a new frame: the frame, whatever the result.
auto NewFrame(int (Zo_Formula::*get)(Zo_Frm&) const) {
    // Capturing the member-function pointer by value lets one helper serve GetResizedFrm,
    // GetResizedCnx and GetResizedCnc. Each call builds its own frame, so nothing is shared
    // between calls or between jobs.
    return [get](const Zo_Formula& job) {
        // A default-constructed frame. Whatever the getter leaves in it is what the script
        // receives.
        Zo_Frm frame;
        (job.*get)(frame);
        return frame;
    };
}

}  // namespace

// Zo_Formula is registered with HFormula as its base, so the methods BindJob gives HFormula also
// work on a Zo_Formula. pybind11 needs the base registered first, which is why module.cpp calls
// BindJob before BindFormulaJob.
void BindFormulaJob(py::module_& m) {
    py::class_<Zo_Formula, HFormula>(m, "Zo_Formula")
        .def(py::init<>())
        .def(
            "SetBaseAndCan",
            [](Zo_Formula& job, const Zo_BaseAndCan* record) {
                // A script's None arrives as a null pointer and yields 0 without touching the job.
                // The same pattern guards SetYBas and SetYCan below.
                return record != nullptr ? job.SetBaseAndCan(*record) : 0;
            },
            py::arg("baseAndCan"))
        .def(
            "SetYBas",
            [](Zo_Formula& job, const Zo_Base* base) { return base != nullptr ? job.SetYBas(*base) : 0; },
            py::arg("base"))
        .def(
            "SetYCan",
            [](Zo_Formula& job, const Zo_Can* can) { return can != nullptr ? job.SetYCan(*can) : 0; },
            py::arg("can"))
        .def(
            "SetYFrm",
            [](Zo_Formula& job, const Zo_Frm* frame, const std::optional<Text>& colourText,
               int32_t colourId) {
                // When colourText is None, Ptr gives the library a null pointer instead of an
                // empty text. colourId defaults to 0.
                return frame != nullptr ? job.SetYFrm(*frame, Ptr(colourText), colourId) : 0;
            },
            py::arg("frame"), py::arg("colourText") = py::none(), py::arg("colourId") = 0)
        .def("GetYFrm",
             [](const Zo_Formula& job) {
                 Zo_Frm frame;
                 std::string colour;
                 job.GetYFrm(frame, &colour);
                 // The int result of GetYFrm is dropped, so the script gets the pair (frame,
                 // colour). The colour goes through Out, so it is decoded and cut at its first NUL
                 // byte or at 1023 bytes.
                 return py::make_tuple(std::move(frame), Out(colour));
             })
        .def("GetBaseAndCan",
             [](const Zo_Formula& job) -> py::object {
                 Zo_BaseAndCan record;
                 // A zero result becomes None, so scripts test the returned value for None rather
                 // than checking a status code.
                 if (!job.GetBaseAndCan(record)) return py::none();
                 return py::cast(std::move(record));
             })
        .def("GetResizedFrm", NewFrame(&Zo_Formula::GetResizedFrm))
        .def("GetResizedCnx", NewFrame(&Zo_Formula::GetResizedCnx))
        .def("GetResizedCnc", NewFrame(&Zo_Formula::GetResizedCnc))
        .def("GetBaseYFrm",
             [](const Zo_Formula& job) {
                 Zo_Frm frame;
                 yformula baseFrm;
                 // Both values start at 0.0, so the tuple holds 0.0 wherever GetBaseYFrm writes
                 // nothing.
                 double quantity = 0.0, weight = 0.0;
                 job.GetBaseYFrm(frame, &baseFrm, &quantity, &weight);
                 return py::make_tuple(std::move(frame), std::move(baseFrm), quantity, weight);
             })
        .def(
            "SaveInArchive",
            [](Zo_Formula& job, CZotable* tables) {
                // The method form always passes recordToDelete 0 and a null date. The module-level
                // hformula_SaveInArchive lets a script choose both.
                return tables != nullptr ? hformula_SaveInArchive(&job, tables, 0, nullptr) : 0;
            },
            py::arg("tables"))
        .def("GetFrmBarcodeList", [](const Zo_Formula& job) {
            std::vector<std::string> list;
            job.GetFrmBarcodeList(list);
            std::vector<Text> texts;
            // Each barcode is wrapped as a Text, so the script gets a list of str decoded the same
            // way as every other library text.
            for (const std::string& barcode : list) texts.push_back(Out(barcode));
            return texts;
        });
}

// pybind11 tries the two hformula_SaveInArchive overloads in the order they are registered. A
// CZotable or None matches the first, because a pointer argument accepts None. Only a capsule made
// by HandleObject matches the second.
void BindJobStores(py::module_& m) {
    m.def(
        "hformula_SaveInArchive",
        [](Zo_Formula* job, CZotable* tables, uint32_t recordToDelete, const std::optional<Text>& date) {
            // A date of None reaches the library as a null C string through CStr.
            return job != nullptr && tables != nullptr
                       ? hformula_SaveInArchive(job, tables, recordToDelete, CStr(date))
                       : 0;
        },
        py::arg("job"), py::arg("tables"), py::arg("recordToDelete"), py::arg("date"));
    m.def(
        "hformula_SaveInArchive",
        [](Zo_Formula* job, Handle db, uint32_t recordToDelete, const std::optional<Text>& date) {
            // Handle's explicit bool is false for a missing handle, so the call returns 0 without
            // saving.
            return job != nullptr && db ? hformula_SaveInArchive(job, db.db, recordToDelete, CStr(date)) : 0;
        },
        py::arg("job"), py::arg("db"), py::arg("recordToDelete"), py::arg("date"));
    // Scripts have no dispenser record: the dispenser is always None, and the record names the
    // dispenser of the job's data set.
    m.def(
        "hformula_SaveInHistory",
        [](bool purge, Zo_Formula* job, Zo_ShopData* shop, py::none, double dispensedWeight) {
            // Because the parameter is typed py::none, pybind11 accepts only None for dispenser
            // and rejects any other value with a TypeError. The library always receives a null
            // dispenser.
            return job != nullptr ? hformula_SaveInHistory(purge, job, shop, nullptr, dispensedWeight) : 0;
        },
        py::arg("purge"), py::arg("job"), py::arg("shop"), py::arg("dispenser"), py::arg("dispensedWeight"));
}

}  // namespace zopy
