#include "output/history_documents.h"

#include "output/history_document_guard.h"
#include "output/xml_file.h"
#include "output/zo_formula.h"
#include "platform/trace.h"

namespace {

const char kAppend[] = "hformula_HistoryAppend";

// Writes the job's record into a document of `type`; the record reaches the file whole, or not
// at all, when the handle is closed.
template <typename WriteRecord>
void AppendTo(zo_XmlFileType type, Zo_ShopData* shop, WriteRecord write) {
    Zo_XmlFile document(type, shop);
    // A document that is not fit and cannot be set aside cannot be opened for the record either.
    std::FILE* file = SetAsideUnfitHistoryDocument(document) ? document.GetFileHandle() : nullptr;
    if (file == nullptr) {
        platform::Trace("\n%s ERROR in hformula_HistoryAddAndFillRecord. Invalid db", kAppend);
        return;
    }
    write(file);
    if (!document.CloseFileHandle())
        platform::Trace("\n%s: %s could not be written.", kAppend, document.GetFileName().c_str());
}

}  // namespace

void AppendToHistoryDocuments(Zo_Formula& job, Zo_ShopData* shop, Zo_DispenserData* dispenser,
                              double dispensedWeight) {
    AppendTo(ZO_XML_HISTORY, shop, [&](std::FILE* file) {
        job.WriteXML(file, nullptr, shop, dispenser, nullptr, nullptr, dispensedWeight);
    });
    AppendTo(ZO_XML_XMLHIST, shop, [&](std::FILE* file) {
        job.WriteXMLEx(file, nullptr, shop, dispenser, nullptr, nullptr, false, true, nullptr,
                       dispensedWeight);
    });
}
