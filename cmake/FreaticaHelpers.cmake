# freatica_layer(<name> [QT <components...>] [DEPENDS <targets...>])
# Builds src/<name>/*.cpp (recursively) into the static library freatica_<name>.
function(freatica_layer name)
    cmake_parse_arguments(ARG "" "" "QT;DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    add_library(freatica_${name} STATIC ${sources})
    target_include_directories(freatica_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set(qt_targets Qt6::Core)
    foreach(component IN LISTS ARG_QT)
        list(APPEND qt_targets Qt6::${component})
    endforeach()
    target_link_libraries(freatica_${name} PUBLIC ${qt_targets} ${ARG_DEPENDS})
endfunction()

# freatica_test_suite(<layer> [DEPENDS <targets...>] [PROPERTIES ...])
# Builds tests/<layer>/*.cpp into <layer>_tests and registers every test case with CTest.
function(freatica_test_suite layer)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${layer}_tests ${sources})
    target_link_libraries(${layer}_tests PRIVATE freatica_${layer} freatica_testsupport ${ARG_DEPENDS}
        GTest::gtest GTest::gmock)
    gtest_discover_tests(${layer}_tests
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FREATICA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        TIMEOUT 600)
endfunction()
