# Delay-loaded imports for a module: the named system libraries are mapped at the first call of
# one of their functions instead of when the module loads. A process that only asks the driver
# for settings or capabilities then never maps the COM, common-dialog, drawing and input-method
# libraries that only the dialogs and the print ticket provider use.
#
# For each library an import library of the delayed kind is made from the toolchain's ordinary
# one (every function it exports) into <build>/delayimp/<target>, and that folder is searched first when
# the target is linked, so -l<library> finds the delayed form for this target only.
find_program(QELT_NM NAMES ${TOOLCHAIN_PREFIX}-nm REQUIRED)
find_program(QELT_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool REQUIRED)

function(qelt_delay_imports target)
    set(folder ${CMAKE_BINARY_DIR}/delayimp/${target})
    file(MAKE_DIRECTORY ${folder})
    foreach(library IN LISTS ARGN)
        find_file(import_${library} lib${library}.a PATHS /usr/${TOOLCHAIN_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
        set(import ${import_${library}})
        set(delayed ${folder}/lib${library}.a)
        if(NOT EXISTS ${delayed} OR ${import} IS_NEWER_THAN ${delayed})
            execute_process(COMMAND ${QELT_NM} -g --defined-only ${import}
                            OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
            # "I __imp_Name" marks each imported function of the library.
            string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@?$]+" entries "${symbols}")
            list(TRANSFORM entries REPLACE "^[ \t]I __imp_" "")
            list(REMOVE_DUPLICATES entries)
            list(JOIN entries "\n" exports)
            file(WRITE ${folder}/${library}.def "LIBRARY ${library}.dll\nEXPORTS\n${exports}\n")
            execute_process(COMMAND ${QELT_DLLTOOL} --input-def ${folder}/${library}.def
                                    --output-delaylib ${delayed}
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
    target_link_directories(${target} BEFORE PRIVATE ${folder})
endfunction()
