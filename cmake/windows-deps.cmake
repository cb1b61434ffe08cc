# Injected into the first project() call of the Windows cross build: builds the libraries the
# cross build links against, once, into TRAMKEL_WINDOWS_PREFIX (see tools/windows-deps.sh).
execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/windows-deps.sh ${TRAMKEL_WINDOWS_PREFIX}
    COMMAND_ERROR_IS_FATAL ANY)
