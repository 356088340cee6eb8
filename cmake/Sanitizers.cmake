# One sanitizer for the whole build tree, JUCE included, so that every access is instrumented.
if(TULMARA_SANITIZER)
    if(NOT TULMARA_SANITIZER MATCHES "^(thread|address|undefined)$")
        message(FATAL_ERROR "TULMARA_SANITIZER must be thread, address or undefined")
    endif()
    add_compile_options(-fsanitize=${TULMARA_SANITIZER} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${TULMARA_SANITIZER})
endif()
