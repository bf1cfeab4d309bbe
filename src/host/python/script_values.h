#pragma once
// How values cross between the library and a script, beyond what pybind11 converts by itself:
// - texts: the library's texts are bytes in the data set's 8-bit code page. A script sees them as
//   str decoded from UTF-8 with "surrogateescape" (as os.fsdecode does for file names): ASCII and
//   UTF-8 read as they are, every other byte as one lone surrogate U+DC80..U+DCFF, so no byte is
//   lost and nothing raises. Texts going in are encoded back the same way (bytes are taken as
//   they are), which gives the very bytes a script read. A text reaches a script as the C text a
//   1024-byte buffer would hold: up to its first NUL byte, at most 1023 bytes.
// - record-store handles: a table set's Wdbase, handed to scripts as a capsule that keeps the
//   table set alive; None is the missing handle.
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>

class Wdbase;

namespace zopy {

// The most a text result holds: 1024 bytes with the terminating zero.
constexpr size_t kTextMax = 1023;

// A text on its way to or from a script; `bytes` are the library's.
struct Text {
    std::string bytes;
};

inline Text Out(const std::string& text) { return Text{text}; }

// An optional text argument as the library takes it: null for None.
inline const std::string* Ptr(const std::optional<Text>& text) { return text ? &text->bytes : nullptr; }
inline const char* CStr(const std::optional<Text>& text) { return text ? text->bytes.c_str() : nullptr; }

// A record-store handle argument; `db` is null for None.
struct Handle {
    Wdbase* db = nullptr;
    explicit operator bool() const { return db != nullptr; }
};

// A string member of a registered class as a script attribute: read as a text result, assigned
// whole.
template <typename Class, typename Owner>
void TextAttribute(Class& cls, const char* name, std::string Owner::*field) {
    cls.def_property(
        name, [field](const Owner& owner) { return Out(owner.*field); },
        [field](Owner& owner, const Text& text) { owner.*field = text.bytes; });
}

// The script's handle of `db`, owned by `owner` (the table set): None for a null `db`.
pybind11::object HandleObject(Wdbase* db, pybind11::handle owner);

// The handle's pointer, or null when `object` is no handle made by HandleObject.
Wdbase* HandlePointer(pybind11::handle object);

}  // namespace zopy

namespace pybind11::detail {

template <>
struct type_caster<zopy::Text> {
    PYBIND11_TYPE_CASTER(zopy::Text, const_name("str"));

    bool load(handle src, bool) {
        if (PyBytes_Check(src.ptr())) {
            value.bytes.assign(PyBytes_AS_STRING(src.ptr()),
                               static_cast<size_t>(PyBytes_GET_SIZE(src.ptr())));
            return true;
        }
        if (!PyUnicode_Check(src.ptr())) return false;
        PyObject* encoded = PyUnicode_AsEncodedString(src.ptr(), "utf-8", "surrogateescape");
        if (encoded == nullptr) {
            // Surrogates that no decoded byte gives (a script's own) go in as UTF-8 would write them.
            PyErr_Clear();
            encoded = PyUnicode_AsEncodedString(src.ptr(), "utf-8", "surrogatepass");
        }
        if (encoded == nullptr) {
            PyErr_Clear();
            return false;
        }
        value.bytes.assign(PyBytes_AS_STRING(encoded), static_cast<size_t>(PyBytes_GET_SIZE(encoded)));
        Py_DECREF(encoded);
        return true;
    }

    static handle cast(const zopy::Text& text, return_value_policy, handle) {
        const std::string& bytes = text.bytes;
        size_t length = bytes.find('\0');
        if (length == std::string::npos) length = bytes.size();
        if (length > zopy::kTextMax) length = zopy::kTextMax;
        return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(length), "surrogateescape");
    }
};

template <>
struct type_caster<zopy::Handle> {
    static constexpr auto name = const_name("capsule | None");
    template <typename T>
    using cast_op_type = zopy::Handle;

    bool load(handle src, bool) {
        if (src.is_none()) {
            value.db = nullptr;
            return true;
        }
        value.db = zopy::HandlePointer(src);
        return value.db != nullptr;
    }
    operator zopy::Handle() const { return value; }

    zopy::Handle value;
};

}  // namespace pybind11::detail
