# The app's parts: one static library and one QML module for each layer of
# src/ (docs/architecture.md, "Layers" and "Build"). Every part registers
# only its own QML types and compiles only its own moc output, so no source
# file collects the whole app, and a change to one feature recompiles that
# feature. The shipped library (src/CMakeLists.txt) takes them all in whole.
#
#   bm_add_part(<target> URI <uri> FOLDERS <folder>... [EXCLUDE <regex>]
#               [DEPENDS <part>...] [LINK <library>...] [QUALIFIED])
#
# FOLDERS are relative to src/; every .cpp/.h/.qml below them belongs to the
# part, unless a later part's folder (or EXCLUDE) takes it. Each QML file is
# known by its plain name at "qrc:/<uri as a path>/<name>.qml".
#
# The compiler sees only the folders of the part itself and of the parts it
# DEPENDS on (directly or not): src/ is not on its include path. An #include
# of a higher layer's header therefore fails to compile, and the link
# dependencies follow the same order, so the build itself keeps the layers.

set(BM_SRC ${PROJECT_SOURCE_DIR}/src)
set_property(GLOBAL PROPERTY BM_PARTS "")

# The include root of a part: a folder in the build tree holding links to the
# source folders the part may include ("utils", "screens/home", …).
function(bm_part_include_root target folders)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  if(NOT (UNIX AND NOT APPLE))
    # Without symbolic links the part sees all of src/ (no enforcement there).
    set(${target}_INCLUDE_ROOT ${BM_SRC} PARENT_SCOPE)
    return()
  endif()
  # The links are made anew each time, so a part that loses a dependency also
  # loses its folders.
  file(REMOVE_RECURSE ${root})
  # A folder inside another on the list comes with it.
  set(tops "")
  foreach(folder IN LISTS folders)
    set(inside FALSE)
    foreach(other IN LISTS folders)
      if(folder MATCHES "^${other}/")
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND tops ${folder})
    endif()
  endforeach()
  foreach(folder IN LISTS tops)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${BM_SRC}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  set(${target}_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

function(bm_add_part target)
  cmake_parse_arguments(PART "QUALIFIED" "URI" "FOLDERS;EXCLUDE;DEPENDS;LINK" ${ARGN})
  set(sources "")
  set(qml "")
  foreach(folder IN LISTS PART_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${BM_SRC}
         ${BM_SRC}/${folder}/*.cpp ${BM_SRC}/${folder}/*.h)
    list(APPEND sources ${found})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${BM_SRC} ${BM_SRC}/${folder}/*.qml)
    list(APPEND qml ${found})
  endforeach()
  foreach(regex IN LISTS PART_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${regex}")
    list(FILTER qml EXCLUDE REGEX "${regex}")
  endforeach()

  # The folders this part may include: its own and, transitively, those of
  # the parts below it.
  set(folders ${PART_FOLDERS})
  set(below ${PART_DEPENDS})
  foreach(dep IN LISTS PART_DEPENDS)
    get_property(dep_folders GLOBAL PROPERTY BM_PART_FOLDERS_${dep})
    list(APPEND folders ${dep_folders})
    get_property(dep_below GLOBAL PROPERTY BM_PART_BELOW_${dep})
    list(APPEND below ${dep_below})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL PROPERTY BM_PART_FOLDERS_${target} ${folders})
  set_property(GLOBAL PROPERTY BM_PART_BELOW_${target} ${below})
  bm_part_include_root(${target} "${folders}")

  # Each QML file by its plain name; BM_QML_SOURCES lists where each lands
  # in the module tree ("<uri as a path>/<name>=<file under src/>").
  string(REPLACE "." "/" uri_path ${PART_URI})
  foreach(file IN LISTS qml)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${BM_SRC}/${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
    set_property(GLOBAL APPEND PROPERTY BM_QML_SOURCES "${uri_path}/${name}=${file}")
  endforeach()
  list(TRANSFORM sources PREPEND ${BM_SRC}/)
  list(TRANSFORM qml PREPEND ${BM_SRC}/)

  qt_add_library(${target} STATIC)
  if(BM_QMLCACHEGEN_STABLE)
    set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_EXECUTABLE ${BM_QMLCACHEGEN_STABLE})
  endif()
  set(module_args "")
  if(qml)
    list(APPEND module_args QML_FILES ${qml})
  endif()
  if(sources)
    list(APPEND module_args SOURCES ${sources})
  endif()
  # Registered as the library loads (whole-archive): no plug-in.
  # qmlcachegen reads the type information of the modules below from the
  # build's module tree, so that bindings using their types compile too; it
  # runs once that information is written, and so writes the same code for
  # the same input in every build.
  # The modules below are its dependencies (qmldir "depends"), so tools that
  # read a module's types find the types of its C++ properties too.
  set(below_uris "")
  foreach(dep IN LISTS below)
    get_property(dep_uri GLOBAL PROPERTY BM_PART_URI_${dep})
    list(APPEND below_uris ${dep_uri})
  endforeach()
  set_property(GLOBAL PROPERTY BM_PART_URI_${target} ${PART_URI})
  if(below_uris)
    list(APPEND module_args DEPENDENCIES ${below_uris})
  endif()
  qt_add_qml_module(${target} URI ${PART_URI} VERSION 1.0 NO_PLUGIN
    IMPORT_PATH ${QT_QML_OUTPUT_DIRECTORY} ${module_args})
  foreach(dep IN LISTS below)
    add_dependencies(${target} ${dep}_qmltyperegistration)
  endforeach()
  # qt_add_qml_module puts the target's source folder (all of src/) on its
  # include path for the type registration; that file has its own folders
  # (below), and the part must see only its include root.
  get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
  if(include_dirs)
    list(REMOVE_ITEM include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES INCLUDE_DIRECTORIES "${include_dirs}")
  endif()
  if(NOT BM_QML_CPP)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()

  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${${target}_INCLUDE_ROOT}>)
  target_compile_options(${target} PRIVATE ${BM_WARNINGS})
  # The parts are not linked to each other: the shipped library takes each
  # one once, in whole, and a part linked to the parts below would bring
  # them onto its link line again. What a part takes from those below is
  # their folders (its include root) and their type information, for the
  # types its own QML types use.
  foreach(dep IN LISTS below)
    get_target_property(dep_link ${dep} BM_PART_LINK)
    list(APPEND PART_LINK ${dep_link})
    get_target_property(dep_metatypes ${dep} INTERFACE_QT_META_TYPES_BUILD_FILE)
    target_sources(${target} PRIVATE ${dep_metatypes})
  endforeach()
  list(REMOVE_DUPLICATES PART_LINK)
  set_target_properties(${target} PROPERTIES BM_PART_LINK "${PART_LINK}")
  target_link_libraries(${target} PUBLIC ${PART_LINK})
  if(BM_PCH)
    target_precompile_headers(${target} PRIVATE
      <QtCore/QObject> <QtCore/QString> <QtCore/QJsonObject> <QtCore/QJsonArray>
      <QtCore/QJsonValue> <QtCore/QVariant> <QtCore/QPointer> <QtQml/QQmlEngine>
      <qcoro/qcorotask.h>)
  endif()

  # The generated type registration includes each header by its bare name:
  # the part's own header folders are on that one file's include path.
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  bm_rerun_autogen_on_new_headers(${target} ${headers})
  set(header_dirs "")
  foreach(header IN LISTS headers)
    get_filename_component(dir ${header} DIRECTORY)
    list(APPEND header_dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  if(header_dirs)
    string(TOLOWER ${target} lower)
    set_source_files_properties(
      ${CMAKE_CURRENT_BINARY_DIR}/${lower}_qmltyperegistrations.cpp
      TARGET_DIRECTORY ${target}
      PROPERTIES INCLUDE_DIRECTORIES "${header_dirs}")
  endif()

  set_property(GLOBAL APPEND PROPERTY BM_PARTS ${target})
endfunction()
