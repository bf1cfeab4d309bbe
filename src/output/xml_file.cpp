#include "output/xml_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "job/job_side_records.h"
#include "output/xml_document_append.h"
#include "output/xml_text.h"
#include "output/xml_wellformed.h"
#include "platform/host_path.h"
#include "registry/locations.h"
#include "store/files/file_io.h"
#include "store/files/file_system.h"

namespace {

struct RootOfType {
    const char* opening;
    const char* closing;
    const char* defaultFile;  // below the local directory; null for none
    bool shopLine;
};

RootOfType RootOf(zo_XmlFileType type) {
    switch (type) {
        case ZO_XML_XMLHIST:
            return {"<HISTORY>\r\n", "</HISTORY>", "XMLHIST.XML", false};
        case ZO_XML_HISTORY:
            return {"<HISTORY>\r\n", "</HISTORY>", "HISTORY.XML", true};
        case ZO_XML_FRM_REPORT:
            return {"<FRM_REPORT>\r\n", "</FRM_REPORT>", nullptr, false};
        case ZO_XML_FRM_AND_CANS:
            return {"<FRM_AND_CANS>\r\n", "</FRM_AND_CANS>", nullptr, false};
        case ZO_XML_FRM_TO_DISP:
            return {"<FRM_TO_DISP>\r\n", "</FRM_TO_DISP>", nullptr, true};
        case ZO_XML_REFILL_INFO:
            return {"<REFILL_INFO>\r\n", "</REFILL_INFO>", nullptr, false};
        case ZO_XML_NEWDATASET:
            return {"<NewDataSet>\r\n", "</NewDataSet>", nullptr, false};
        case ZO_XML_LEVELS_INFO:
            return {"<LEVELS_INFO>\r\n", "</LEVELS_INFO>", nullptr, false};
    }
    return {"", "", nullptr, false};
}

// The shop's names are escaped: a shop called "Smith & Sons" must not break the document.
std::string ShopLine(const Zo_ShopData* shop) {
    if (!shop) return "<SHOPINFO></SHOPINFO>\t\n";
    std::string line = "<SHOPINFO>";
    std::string escaped;
    for (const std::string* text : {&shop->m_Shop1, &shop->m_Shop2, &shop->m_Shop3, &shop->m_PcId})
        line += "(" + Zo_TranslateStringForXml(*text, escaped) + ")";
    return line + "</SHOPINFO>\t\n";
}

// The encoding the document's declaration names: a record must be made of its characters,
// whatever the code page of the program adding it. A file that names none is held to this
// workstation's.
XmlEncoding EncodingOfDocument(int fd) {
    struct stat st;
    if (store::Files().Fstat(fd, &st) != 0) return DocumentEncoding();
    std::string head(std::min<off_t>(st.st_size, 256), '\0');
    if (!store::PreadAll(fd, head.data(), head.size(), 0)) return DocumentEncoding();
    head = head.substr(0, head.find('\n'));
    const size_t name = head.find("encoding=");
    if (!head.starts_with("<?xml") || name == std::string::npos || name + 10 > head.size())
        return DocumentEncoding();
    const char quote = head[name + 9];
    const size_t end = head.find(quote, name + 10);
    if ((quote != '"' && quote != '\'') || end == std::string::npos) return DocumentEncoding();
    return EncodingNamed(std::string_view(head).substr(name + 10, end - name - 10));
}

}  // namespace

Zo_XmlFile::Zo_XmlFile(zo_XmlFileType type, Zo_ShopData* shop) {
    std::string charSet;
    zo_GetXMLCharSet(charSet);
    declaration_ = "<?xml version=\"1.0\" encoding=\"" + charSet + "\"?>\r\n";
    const RootOfType root = RootOf(type);
    rootOpening_ = root.opening;
    rootClosing_ = root.closing;
    thirdLine_ = root.shopLine ? ShopLine(shop) : "\t\n";
    if (root.defaultFile) {
        Zo_LocalPath(fileName_);
        fileName_ += root.defaultFile;
    }
}

Zo_XmlFile::Zo_XmlFile(const Zo_XmlFile& other)
    : fileName_(other.fileName_),
      declaration_(other.declaration_),
      rootOpening_(other.rootOpening_),
      thirdLine_(other.thirdLine_),
      rootClosing_(other.rootClosing_) {}

Zo_XmlFile& Zo_XmlFile::operator=(const Zo_XmlFile& other) {
    if (this == &other) return *this;
    CloseFileHandle();
    fileName_ = other.fileName_;
    declaration_ = other.declaration_;
    rootOpening_ = other.rootOpening_;
    thirdLine_ = other.thirdLine_;
    rootClosing_ = other.rootClosing_;
    return *this;
}

Zo_XmlFile::~Zo_XmlFile() { CloseFileHandle(); }

bool Zo_XmlFile::SetFileName(std::string& name, bool keepExisting) {
    if (name.empty()) return false;
    fileName_ = name;
    if (keepExisting) return true;
    const std::string host = platform::HostPathOrEmpty(name);
    if (host.empty()) return true;  // maps nowhere: nothing there to delete
    return store::Files().Unlink(host.c_str()) == 0 || errno == ENOENT;
}

std::string Zo_XmlFile::GetFileName() const { return fileName_; }

bool Zo_XmlFile::IsOwnDocument() const {
    const std::string host = platform::HostPathOrEmpty(fileName_);
    if (host.empty()) return false;
    struct stat st;
    if (store::Files().Stat(host.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;
    if (st.st_size == 0) return true;
    // The declaration names the code page of whoever wrote the file, so only its start is
    // compared; the root must be this type's.
    const std::string root = rootOpening_.substr(0, rootOpening_.find('\r'));
    std::string head(std::min<off_t>(st.st_size, 256), '\0');
    const int fd = store::Files().Open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool read = store::PreadAll(fd, head.data(), head.size(), 0);
    store::Files().Close(fd);
    const size_t line_end = head.find('\n');
    return read && head.starts_with("<?xml") && line_end != std::string::npos &&
           head.compare(line_end + 1, root.size(), root) == 0;
}

std::FILE* Zo_XmlFile::GetFileHandle() {
    if (stream_) return stream_;
    if (fileName_.empty()) return nullptr;
    const std::string host = platform::HostPathOrEmpty(fileName_);
    if (host.empty()) return nullptr;
    fd_ = store::Files().Open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return nullptr;
    // A new file becomes a whole document with no records at once, and one cut short gets its
    // closing tag back: a reader looking before the session ends must find a document.
    if (!AppendBeforeClosingTag(fd_, Head(), "", rootClosing_)) {
        Discard();
        return nullptr;
    }
    stream_ = open_memstream(&buffer_, &bufferSize_);
    if (!stream_) Discard();
    return stream_;
}

int Zo_XmlFile::CloseFileHandle() {
    if (!stream_) return 0;
    const bool collected = std::fclose(stream_) == 0;
    stream_ = nullptr;
    const std::string body(buffer_ ? buffer_ : "", bufferSize_);
    // Other programs read and add to the same document: a record that would break it is kept
    // out, and the document stays as it was.
    const bool added = collected && IsWellFormedContent(body, EncodingOfDocument(fd_)) &&
                       AppendBeforeClosingTag(fd_, Head(), body, rootClosing_);
    Discard();
    return added ? 1 : 0;
}

std::string Zo_XmlFile::Head() const { return declaration_ + rootOpening_ + thirdLine_; }

void Zo_XmlFile::Discard() {
    std::free(buffer_);
    buffer_ = nullptr;
    bufferSize_ = 0;
    if (fd_ >= 0) store::Files().Close(fd_);
    fd_ = -1;
}
