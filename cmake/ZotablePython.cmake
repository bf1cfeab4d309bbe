# The Python module ZOTABLE (src/host/python), built when pybind11 and the development files of
# Python 3 are found. It is made for Debian's interpreter, /usr/bin/python3, which the tests run
# and where Debian installs its python3 packages (not for another python3 first on PATH); name
# another with -DPython3_EXECUTABLE=... .
option(ZO_PYTHON_MODULE "Build the ZOTABLE Python module when pybind11 and Python 3 are found" ON)
if(NOT ZO_PYTHON_MODULE)
    return()
endif()

if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the ZOTABLE module is built for")
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module)
if(Python3_FOUND)
    # With Python3 found first, pybind11 builds for that interpreter.
    find_package(pybind11 2.6 CONFIG QUIET)
endif()
if(NOT Python3_FOUND OR NOT pybind11_FOUND)
    message(STATUS "ZOTABLE Python module: not built (needs pybind11 and the Python 3 development files)")
    return()
endif()

# Installed where the interpreter looks below the prefix: on Debian lib/python3.X/dist-packages,
# which /usr/bin/python3 reads below /usr/local.
if(Python3_SITEARCH MATCHES "dist-packages")
    set(ZO_PY_SITE dist-packages)
else()
    set(ZO_PY_SITE site-packages)
endif()
set(ZO_PYTHON_INSTALL_DIR "lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/${ZO_PY_SITE}"
    CACHE STRING "Where the ZOTABLE module is installed, below the prefix")

add_subdirectory(src/host/python)
