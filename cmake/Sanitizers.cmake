# Sanitizers for the whole build tree, JUCE included, so that every access is instrumented:
# thread, address, undefined, or address,undefined together. Undefined behaviour stops the program
# at its first report.
if(TULMARA_SANITIZER)
    if(NOT TULMARA_SANITIZER MATCHES "^(thread|address|undefined|address,undefined)$")
        message(FATAL_ERROR "TULMARA_SANITIZER must be thread, address, undefined or address,undefined")
    endif()
    # Line tables are enough for every frame of a report to name its file and line.
    add_compile_options(-fsanitize=${TULMARA_SANITIZER} -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=${TULMARA_SANITIZER})
    if(TULMARA_SANITIZER MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=all)
        add_link_options(-fno-sanitize-recover=all)
    endif()
endif()
