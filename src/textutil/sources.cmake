# The converter's library sources, relative to this folder: one list for the
# program's build and the fuzzing project, which builds them its own way.
set(textutil_library_sources
  CodePageDecoder.cpp
  Converter.cpp
  DocReader.cpp
  FieldCode.cpp
  GsfSupport.cpp
  HtmlReader.cpp
  InputFile.cpp
  ListNumbering.cpp
  MemberXml.cpp
  OdfLists.cpp
  OoxmlNumbering.cpp
  PageMemory.cpp
  PlainTextReader.cpp
  RtfLists.cpp
  RtfReader.cpp
  SymbolFont.cpp
  TextWriter.cpp
  WebArchiveReader.cpp
  WordLists.cpp
  WordStyles.cpp
  ZipDocReader.cpp
)
