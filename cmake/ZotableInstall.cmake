# What `cmake --install` puts where (GNU layout below the prefix):
#   bin/zotool
#   lib/libzotable.a, lib/cmake/zotable/ (find_package), lib/pkgconfig/zotable.pc
#   include/zotable/<folder>/<header>.h   every header of src/, folders kept
#   share/zotable/DataBase.DCT            the structure dictionary, found at run time
#   share/zotable/sample/                 the sample data set's sources
include(CMakePackageConfigHelpers)

set(ZO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zotable)

install(TARGETS zotable EXPORT zotableTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zotable
        FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_SOURCE_DIR}/data/DataBase.DCT DESTINATION ${CMAKE_INSTALL_DATADIR}/zotable)
# zotool carries the sample sources built in; they are installed for programs that build the
# sample data set through the library (sample::WriteSampleDataSet takes them as input).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zotable/sample)

# find_package(zotable): the imported target zotable::zotable with its include directory,
# C++20 and Threads.
install(EXPORT zotableTargets NAMESPACE zotable:: DESTINATION ${ZO_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zotableConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/zotableConfig.cmake INSTALL_DESTINATION ${ZO_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zotableConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zotableConfig.cmake ${CMAKE_BINARY_DIR}/zotableConfigVersion.cmake
        DESTINATION ${ZO_PACKAGE_DIR})

# zotable.pc names its directories relative to its own place (${pcfiledir}), so it stays right
# when the tree is installed with another prefix than the configured one, or moved.
file(RELATIVE_PATH ZO_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ZO_PC_PREFIX "\${pcfiledir}/${ZO_PC_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
        set(ZO_PC_${dir} ${CMAKE_INSTALL_${dir}})
    else()
        set(ZO_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zotable.pc.in ${CMAKE_BINARY_DIR}/zotable.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zotable.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
