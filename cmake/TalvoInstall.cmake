# Install rules shared by the Linux package (cpack, Debian) and the Windows
# zip (scripts/windows-package.sh): one list of programs, laid out per
# platform. Linux: programs in bin/, the desktop entry and icon in share/.
# Windows: one folder with the programs, the runtime DLLs and Qt's Japanese
# catalogue beside them.
include_guard(GLOBAL)
include(GNUInstallDirs)

# talvo_install_program(<target>): a program of the package and the zip.
function(talvo_install_program target)
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION .)
  else()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

# The folder holding qtbase_<lang>.qm: Qt's own, or the host Qt's where the
# target Qt (the mingw-w64 one) was built without its translations.
function(talvo_find_qt_translations out)
  set(candidates)
  if(QT_HOST_PATH)
    list(APPEND candidates "${QT_HOST_PATH}/share/qt6/translations")
  endif()
  if(QT6_INSTALL_PREFIX AND QT6_INSTALL_TRANSLATIONS)
    list(APPEND candidates "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
  endif()
  list(APPEND candidates /usr/share/qt6/translations)
  foreach(dir ${candidates})
    if(EXISTS "${dir}/qtbase_ja.qm")
      set(${out} "${dir}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  string(REPLACE ";" ", " tried "${candidates}")
  message(FATAL_ERROR "Qt's Japanese catalogue qtbase_ja.qm not found (looked in ${tried}); "
    "on Debian it comes with the package qt6-translations-l10n")
endfunction()

# talvo_install_desktop(): what a Linux desktop needs to list the
# program: the desktop entry and the icon.
function(talvo_install_desktop)
  set(dir ${PROJECT_SOURCE_DIR}/packaging/linux)
  install(FILES ${dir}/talvoeditz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${dir}/talvoeditz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()

# The Debian package of everything installed above (a macro: CPack reads
# the variables of the scope it is included in). The dependencies of the
# programs' libraries come from dpkg-shlibdeps; the Japanese font and Qt's
# translations are loaded at run time, so they are named here.
macro(talvo_debian_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME talvoeditz)
  set(CPACK_PACKAGE_VENDOR "TalvoEditZ")
  set(CPACK_PACKAGE_CONTACT "TalvoEditZ developers <talvoeditz@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bulk editor for the texts and block attributes of CAD drawings")
  set(CPACK_PACKAGE_DESCRIPTION "A compact, always-on-top companion window for CAD programs, made for
Japanese drawing annotation. Without a CAD it drives its built-in drawing
host, which opens and saves DXF files.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic, qt6-translations-l10n")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endmacro()
