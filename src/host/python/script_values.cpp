/*
 * Wraps a Wdbase pointer in a named capsule that holds a strong reference to its owning table set,
 * so the table set lives at least as long as the handle. Only capsules carrying this name are
 * unwrapped again.
 */
#include "host/python/script_values.h"

namespace py = pybind11;

namespace zopy {

namespace {

const char kHandleName[] = "ZOTABLE.Wdbase";

// The capsule holds a reference to its table set, given back when the capsule goes.
void ReleaseOwner(PyObject* capsule) { Py_XDECREF(static_cast<PyObject*>(PyCapsule_GetContext(capsule))); }

}  // namespace

py::object HandleObject(Wdbase* db, py::handle owner) {
    if (db == nullptr) return py::none();
    PyObject* capsule = PyCapsule_New(db, kHandleName, ReleaseOwner);
    if (capsule == nullptr) throw py::error_already_set();
    if (PyCapsule_SetContext(capsule, owner.inc_ref().ptr()) != 0) {
        // The reference just taken is given back. Destroying the capsule then runs ReleaseOwner
        // with no context, which Py_XDECREF tolerates.
        owner.dec_ref();
        Py_DECREF(capsule);
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(capsule);
}

Wdbase* HandlePointer(py::handle object) {
    // A capsule with any other name gives null, and the Handle caster then refuses the argument.
    if (!PyCapsule_IsValid(object.ptr(), kHandleName)) return nullptr;
    return static_cast<Wdbase*>(PyCapsule_GetPointer(object.ptr(), kHandleName));
}

}  // namespace zopy
