/*
 * Puts the side records back to their starting values and sets up the defaults of the
 * formula-information settings. The default file paths are built from the application directory.
 * Empty settings take their defaults only when SetDefaultPrgParams is called.
 */
#include "job/job_side_records.h"

#include "common/zo_file_name.h"

namespace {

constexpr const char* kDefaultPage = "c:\\htmldata\\index.htm";
constexpr const char* kDefaultHome = "https://www.example.com/";

std::string AppDirFile(const char* name) {
    std::string file = name;
    return Zo_AddAppDirAndFile(file);
}

}  // namespace

void Zo_ShopData::Clear() {
    m_Shop1.clear();
    m_Shop2.clear();
    m_Shop3.clear();
    m_UserId.clear();
    m_UserName.clear();
    m_PcId.clear();
    m_Nprog = 0;
    m_CustomKey1.clear();
    m_CustomKey2.clear();
    m_CustomKey3.clear();
    m_CustomComment.clear();
    m_HostText1.clear();
    m_HostText2.clear();
    m_HostText3.clear();
    m_HostText4.clear();
    m_HostFlag1 = m_HostFlag2 = m_HostFlag3 = 1;
    m_HostInt1 = m_HostInt2 = m_HostInt3 = 0;
    m_HostText5.clear();
}

void Zo_FrmInfoData::Clear() {
    m_Info.Clear();
    m_Int1 = m_Int2 = 0;
    m_Text1.clear();
    m_CodesPath.clear();
    m_ValidationPath.clear();
    m_Setting1.clear();
    m_Setting2.clear();
    // The default paths are rebuilt on each Clear, so they follow the application directory at
    // that time.
    m_DefCodesPath = AppDirFile(kCodesFile);
    m_DefValidationPath = AppDirFile(kValidationFile);
    m_DefSetting1 = "YES";
    m_DefSetting2 = "NO";
}

void Zo_FrmInfoData::SetDefaultPrgParams(bool force) {
    // This relies on Clear having filled the defaults, which the constructor does.
    if (force || m_CodesPath.empty()) m_CodesPath = m_DefCodesPath;
    if (force || m_ValidationPath.empty()) m_ValidationPath = m_DefValidationPath;
    if (force || m_Setting1.empty()) m_Setting1 = m_DefSetting1;
    if (force || m_Setting2.empty()) m_Setting2 = m_DefSetting2;
}

void Zo_WebmdiData::Clear() {
    m_Int1 = m_Int2 = m_Int3 = m_Int4 = 0;
    m_StartPage = kDefaultPage;
    m_HomeAddress = kDefaultHome;
    m_Text.clear();
    m_Int5 = m_Int6 = m_Int7 = m_Int8 = 0;
    // Both pages start from the same default page.
    m_SecondPage = kDefaultPage;
    m_Int9 = 0;
}
