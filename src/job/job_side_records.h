#pragma once
// The small records that travel with a tinting job: the shop and user, the dispenser that
// tints it, the settings of the formula-information files and of the HTML display, and the
// barcode override. The library builds, clears and copies their host fields without reading
// them.
#include <cstdint>
#include <string>

#include "job/zo_frm_info.h"

struct Zo_ShopData {
    Zo_ShopData() { Clear(); }
    void Clear();

    std::string m_Shop1, m_Shop2, m_Shop3;
    std::string m_UserId;
    std::string m_UserName;
    std::string m_PcId;
    int32_t m_Nprog;
    std::string m_CustomKey1, m_CustomKey2, m_CustomKey3;
    std::string m_CustomComment;
    std::string m_HostText1, m_HostText2, m_HostText3, m_HostText4;
    int m_HostFlag1, m_HostFlag2, m_HostFlag3;  // 1 when cleared
    int m_HostInt1, m_HostInt2, m_HostInt3;     // 0 when cleared
    std::string m_HostText5;
};

struct Zo_DispenserData {
    std::string m_Descr;
    int32_t m_Id = 0;
};

struct Zo_FrmInfoData {
    static constexpr const char* kCodesFile = "FrmCodes.xml";
    static constexpr const char* kValidationFile = "FrmValid.txt";

    Zo_FrmInfoData() { Clear(); }
    // Empties the list, the integers and the texts, and recomputes the defaults (the codes and
    // validation files in the application directory, "YES", "NO").
    void Clear();
    // Each default goes into its text when that text is empty or `force` is set.
    void SetDefaultPrgParams(bool force);

    Zo_FrmInfo m_Info;
    int m_Int1, m_Int2;
    std::string m_Text1;
    std::string m_CodesPath;
    std::string m_ValidationPath;
    std::string m_Setting1;
    std::string m_Setting2;
    std::string m_DefCodesPath;
    std::string m_DefValidationPath;
    std::string m_DefSetting1;
    std::string m_DefSetting2;
};

struct Zo_WebmdiData {
    Zo_WebmdiData() { Clear(); }
    void Clear();

    int m_Int1, m_Int2, m_Int3, m_Int4;
    std::string m_StartPage;
    std::string m_HomeAddress;
    std::string m_Text;
    int m_Int5, m_Int6, m_Int7, m_Int8;
    std::string m_SecondPage;
    int m_Int9;
};

struct Zo_BarcodeOverrideData {
    int m_Value1 = 0;
    int m_Value2 = 123;
    int m_Value3 = 0;
};
