#pragma once
// A dispenser document file that collects records under one root element. Every session
// (GetFileHandle ... CloseFileHandle) adds its records just before the root's closing tag, so
// the file stays one document however many sessions and programs add to it.
//
// What is written through the handle is collected and added to the file, under a lock, when
// the handle is closed: a program that dies halfway leaves the document as it was, and two
// programs adding at once never interleave their records.
#include <cstdio>
#include <string>

struct Zo_ShopData;

enum zo_XmlFileType {
    ZO_XML_XMLHIST = 1,       // <HISTORY>, local directory + "XMLHIST.XML"
    ZO_XML_HISTORY = 2,       // <HISTORY>, local directory + "HISTORY.XML", shop line
    ZO_XML_FRM_REPORT = 3,    // <FRM_REPORT>
    ZO_XML_FRM_AND_CANS = 4,  // <FRM_AND_CANS>
    ZO_XML_FRM_TO_DISP = 5,   // <FRM_TO_DISP>, shop line
    ZO_XML_REFILL_INFO = 6,   // <REFILL_INFO>
    ZO_XML_NEWDATASET = 7,    // <NewDataSet>
    ZO_XML_LEVELS_INFO = 8,   // <LEVELS_INFO>
};

class Zo_XmlFile {
  public:
    // `shop` (may be null) fills the shop line of the types that have one.
    Zo_XmlFile(zo_XmlFileType type, Zo_ShopData* shop);
    // Copies describe the same document; each object opens its own handle.
    Zo_XmlFile(const Zo_XmlFile& other);
    Zo_XmlFile& operator=(const Zo_XmlFile& other);
    // Closes an open handle (its records are added).
    ~Zo_XmlFile();

    // Names the document file (a stored path). Unless `keepExisting`, a file of that name is
    // deleted, so the next session starts a new document. False for an empty name or a file
    // that could not be deleted.
    bool SetFileName(std::string& name, bool keepExisting);
    std::string GetFileName() const;
    // Whether the named file may take records: it is missing, empty, or a document of this
    // type (the declaration line, then this root). Any other file, a directory among them, is
    // not to be added to.
    bool IsOwnDocument() const;

    // The stream to write records to, opened on first call: null without a name or when the
    // file cannot be opened for writing. A missing file is created as a document with no
    // records yet.
    std::FILE* GetFileHandle();
    // Adds what was written to the document, before the root's closing tag (a new file gets
    // the declaration, the root and the third line first), and forgets the handle. 1 when done;
    // 0 without a handle, when what was written is not well-formed content in the encoding the
    // document declares (IsWellFormedContent), or when the document could not be written: the
    // document then keeps its former contents.
    int CloseFileHandle();

  private:
    // What a new document starts with: the declaration, the root line and the third line.
    std::string Head() const;
    void Discard();

    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    size_t bufferSize_ = 0;
    std::string fileName_;
    std::string declaration_;
    std::string rootOpening_;
    std::string thirdLine_;
    std::string rootClosing_;
};
