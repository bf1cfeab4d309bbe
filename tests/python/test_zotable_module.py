"""The ZOTABLE module, as a script uses it, on the sample data set.

`zotool demo` makes the workstation in a temporary directory (the sample data set registered in
its DATACTL, a history table with the demo's can); the scripts' side then opens the data set,
reads colorants and formulas, reads a job text, resolves and resizes it, and saves it in the
archive and the history, where zotool finds it.

Runs under /usr/bin/python3 with the module's build directory on PYTHONPATH (tests/CMakeLists.txt);
needs $ZOTOOL.
"""
import gc
import json
import os
import subprocess
import tempfile
import types
import unittest
import weakref

ZOTOOL = os.environ.get("ZOTOOL", "")
SOURCE_DIR = os.environ.get("ZO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURES = os.path.join(SOURCE_DIR, "tests", "fixtures", "job")

# The workstation is the test's own; the library reads these when it is called, so they are set
# before the module is loaded.
WORK = tempfile.TemporaryDirectory(prefix="zotable-module-")
os.environ.update(
    ZO_ROOT=os.path.join(WORK.name, "root"),
    LOCALDIR=os.path.join(WORK.name, "local") + "/",
    HOME=os.path.join(WORK.name, "home"),
    ZO_DEMO_DIR=os.path.join(WORK.name, "demo"),
    # DataBase.DCT lies beside zotool in the build tree.
    ZO_APPDIR=os.path.dirname(ZOTOOL),
)
os.environ.pop("ZO_TRACE", None)

import ZOTABLE  # noqa: E402

SAMPLE_DIR = os.path.join(WORK.name, "demo", "sample") + "/"
DATA_ID = 0


def zotool(*args):
    result = subprocess.run([ZOTOOL, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("zotool %s failed: %s%s" % (" ".join(args), result.stdout, result.stderr))
    return result.stdout


def records(table):
    dump = zotool("table", "dump", os.path.join(SAMPLE_DIR, table), "--json")
    return [json.loads(line)["fields"] for line in dump.splitlines()]


def history():
    return json.loads(zotool("history", "list", "--json"))


def setUpModule():
    global DATA_ID
    zotool("demo")
    settings = ZOTABLE.CZotableEx()
    settings.SetDataDir(SAMPLE_DIR)
    DATA_ID = settings.GetParamGdataId()


def tearDownModule():
    WORK.cleanup()


class ModuleShape(unittest.TestCase):
    # What scripts find, in the order they find it.
    PARTS = [
        ("CZotable", ["SetDataId", "SetYtoArbor", "GetDataId", "GetDataDir", "GetHtmlDir", "DblCanSize",
                      "FrmCanSize", "CanSize", "SpecificWeight", "Frieze", "Defrieze", "Open", "Handle",
                      "CloseAll", "GetCurLevel", "GetLevelMask", "Select", "First", "Next", "GetNextFreeId",
                      "TmpOpen", "TmpClose", "SingleProduct", "UnitAndFraction", "CreateColorKeyDb"]),
        ("ZOSPEC", []),
        ("Zo_Can", ["Clear", "Set", "CanId", "Nom_Q", "H_min", "H_max", "CanWeight", "CanDescr"]),
        ("Zo_Base", ["Clear", "Set", "SetAsManualBase", "BasId", "Spec_W", "Fill_Q", "Fill_W", "Fill_QC",
                     "Fill_WC", "BaseWeightMode", "BaseFrmId", "BaseIsDispensable", "BaseCode", "BaseDescr",
                     "BaseFrm"]),
        ("Zo_BaseAndCan", ["Clear", "GetCurrentFillQuantity", "HasCustomQuantities"]),
        ("Zo_Units", ["Clear", "m_dUnit", "m_dFraction", "m_dFraction2", "m_bWeightMode", "m_sName"]),
        ("CZomask", ["Clear", "Fill", "Inspect", "GetLen", "GetNullFlag", "SetNullFlag"]),
        ("Zo_Substrate", ["Clear", "SetID", "GetID", "SetCustomBackColor", "GetCustomBackColor",
                          "HasCustomColor", "ResetCustomBackColor"]),
        ("Zo_ShopData", ["Clear", "m_Nprog", "m_Shop1", "m_Shop2", "m_Shop3", "m_CustomKey1", "m_CustomKey2",
                         "m_CustomKey3", "m_CustomComment", "m_PcId", "m_UserId", "m_UserName"]),
        ("Zo_LocalPath", []),
        ("CZotableEx", ["SetDataDir", "Create", "Delete", "Exist", "AlignTable", "GetLevelIDs", "GetGdataDescr",
                        "GetTableLevel", "GetParamGdataId", "CreateDictionaryItem"]),
        ("yformula", ["add", "get", "set", "read", "count", "resize", "to_volume", "to_weight", "parse"]),
        ("Zo_Frm", ["SetUnits", "GetUnits", "Clear", "Read", "Resize", "IsEmpty", "m_SlaveId", "m_CanWeight0",
                    "m_Nom_Q0"]),
        ("HF_DATASOURCE_TYPE", []),
        ("HFormula", ["Empty", "StatusEx", "GetDataId", "GetPrd", "GetSpd", "GetClr", "GetLog", "GetCnt",
                      "GetCnx", "GetCnc", "GetSub", "GetX02", "GetX10", "SetX02", "SetX10", "GetRemoteSource",
                      "ClrTok", "GeBaseLinkedFlag", "GetFormulaSource", "UpdateUnits", "GetLqnt", "GetShlPos",
                      "GetPnc", "GetPlg", "SetSub", "SetPrd", "SetDataId", "SetFrm", "SetClr", "SetEmptyClr",
                      "SetBaseLinkedFlag", "SetUnit", "SetRemoteSource", "ReadPy", "WritePy", "SetCan",
                      "SetFormulaSource", "UpdateShopData", "Frieze", "Defrieze"]),
        ("Zo_Formula", ["SetBaseAndCan", "SetYBas", "SetYCan", "SetYFrm", "GetYFrm", "GetBaseAndCan",
                        "GetResizedFrm", "GetResizedCnx", "GetResizedCnc", "GetBaseYFrm", "SaveInArchive",
                        "GetFrmBarcodeList"]),
        ("hformula_SaveInArchive", []),
        ("hformula_SaveInHistory", []),
    ]

    def test_names_come_in_order_with_their_members_and_classes_build_empty(self):
        found = [name for name, value in vars(ZOTABLE).items()
                 if not name.startswith("_") and isinstance(value, (type, types.BuiltinFunctionType))]
        self.assertEqual(found, [name for name, _ in self.PARTS])
        for name, members in self.PARTS:
            value = getattr(ZOTABLE, name)
            for member in members:
                self.assertTrue(hasattr(value, member), "%s.%s" % (name, member))
            if isinstance(value, type) and not hasattr(value, "__members__"):
                value()  # every class is constructible without arguments
        # The library's derivations hold for scripts too.
        self.assertTrue(issubclass(ZOTABLE.CZotableEx, ZOTABLE.CZotable))
        self.assertTrue(issubclass(ZOTABLE.Zo_Formula, ZOTABLE.HFormula))
        self.assertTrue(issubclass(ZOTABLE.Zo_Frm, ZOTABLE.yformula))
        self.assertTrue(issubclass(ZOTABLE.Zo_BaseAndCan, ZOTABLE.Zo_Base))
        self.assertTrue(issubclass(ZOTABLE.Zo_BaseAndCan, ZOTABLE.Zo_Can))

    def test_enumerations_carry_the_values_scripts_rely_on(self):
        spec = ZOTABLE.ZOSPEC
        self.assertEqual(spec.Y_N_MAX, 39)
        self.assertEqual((spec.Y_PRODUCTS, spec.Y_FRM, spec.Y_CLRPRDS), (0, 11, 35))
        # 36 to 38 have no name; the values are module names as well.
        self.assertEqual(sorted(int(v) for v in spec.__members__.values()), list(range(36)) + [39])
        self.assertEqual(ZOTABLE.Y_ARCHIVE, 19)
        source = ZOTABLE.HF_DATASOURCE_TYPE
        self.assertEqual(source.HF_SOURCE_LAST, 9)
        self.assertEqual(sorted(int(v) for v in source.__members__.values()), [0, 1, 2, 3, 4, 5, 6, 7, 9])
        self.assertEqual(ZOTABLE.HF_SOURCE_CORRECTION_NEW_CAN, 7)


class TableSets(unittest.TestCase):
    def read_sample(self, tables):
        """What a script reads through any table set: returned to compare one kind with the other."""
        self.assertEqual(tables.SetDataId(DATA_ID), 1)
        self.assertEqual(tables.GetDataId(), DATA_ID)
        self.assertEqual(os.path.normpath(tables.GetDataDir()), os.path.normpath(SAMPLE_DIR))
        self.assertEqual(tables.GetHtmlDir(), "C:\\HTMLDATA\\SAMPLE\\")  # its HTMLPATH setting
        self.assertIsNone(tables.Handle(ZOTABLE.Y_N_MAX))

        # Colorants: every record along the table, and each one's specific weight by id.
        colorants = records("CNTS.DBF")
        colorant_ids = [int(c["ID"]) for c in colorants]
        cnts = tables.Handle(ZOTABLE.Y_CNTS)
        self.assertEqual(tables.Open(cnts), 1)
        visited = 0
        more = tables.First(cnts)
        while more:
            visited += 1
            more = tables.Next(cnts)
        self.assertEqual(visited, len(colorants))
        self.assertEqual(tables.GetNextFreeId(cnts), max(colorant_ids) + 1)
        for ident, colorant in zip(colorant_ids, colorants):
            self.assertAlmostEqual(tables.SpecificWeight(ident), colorant["SPEC_W"])

        # The second product's units, then its first sub-product's formulas.
        products = tables.Handle(ZOTABLE.Y_PRODUCTS)
        self.assertEqual(tables.Open(products), 1)
        self.assertEqual(tables.Select(products, 2), 1)
        units = tables.UnitAndFraction()
        self.assertEqual(units, (1.0, 1.0, 1.0, 1, "g"))
        self.assertEqual([type(v) for v in units], [float, float, float, int, str])
        subproducts = tables.Handle(ZOTABLE.Y_SUBPRODS)
        self.assertEqual(tables.Open(subproducts), 1)
        self.assertEqual(tables.First(subproducts), 1)
        formulas = tables.Handle(ZOTABLE.Y_FRM)
        self.assertEqual(tables.Open(formulas), 1)
        self.assertEqual(tables.GetCurLevel(formulas) & tables.GetLevelMask(formulas), tables.GetCurLevel(formulas))
        stored = [r["FORMULA"] for r in records(os.path.join("FACADE", "SMOOTH", "FRM.DBF"))[:3]]
        texts = []
        frame = ZOTABLE.Zo_Frm()
        plain = ZOTABLE.yformula()
        more = tables.First(formulas)
        while more and len(texts) < 3:
            self.assertEqual(frame.Read(tables, ZOTABLE.Y_FRM), 1)
            texts.append((frame.get(), frame.m_Nom_Q0, frame.m_CanWeight0))
            self.assertEqual(plain.read(formulas, None), 1)
            self.assertEqual(plain.get(), stored[len(texts) - 1])
            more = tables.Next(formulas)
        self.assertEqual(len(texts), 3)

        # A borrow leaves the table where it stood.
        self.assertEqual(tables.First(formulas), 1)
        self.assertEqual(tables.Next(formulas), 1)
        plain.read(formulas, None)
        second = plain.get()
        token = tables.TmpOpen(formulas)
        plain.read(formulas, None)
        self.assertNotEqual(plain.get(), second)  # the borrow starts at the first record
        self.assertEqual(tables.TmpClose(formulas, token), token)
        plain.read(formulas, None)
        self.assertEqual(plain.get(), second)

        # A missing handle gives the neutral value.
        self.assertEqual([tables.Open(None), tables.First(None), tables.TmpOpen(None), tables.GetCurLevel(None)],
                         [0, 0, 0, 0])
        tables.CloseAll()
        return visited, texts, units, tables.CanSize(9), tables.DblCanSize(9), tables.SingleProduct()

    def test_a_table_set_ex_reads_as_a_table_set_does(self):
        plain = self.read_sample(ZOTABLE.CZotable())
        self.assertEqual(plain[3:5], (15000, 15000.0))
        self.assertEqual(self.read_sample(ZOTABLE.CZotableEx()), plain)

    def test_extended_set_aligns_to_levels_and_masks_read_them(self):
        tables = ZOTABLE.CZotableEx()
        self.assertEqual(tables.GetLevelIDs(), (0, 0))
        self.assertEqual(tables.GetTableLevel(), 2)
        self.assertTrue(tables.AlignTable(SAMPLE_DIR, 1, 1))
        self.assertEqual(tables.GetLevelIDs(), (1, 1))
        self.assertEqual(tables.GetTableLevel(), 8)
        self.assertEqual(tables.GetDataId(), DATA_ID)
        self.assertEqual(tables.GetGdataDescr(), "1.00  Sample tinting data")  # the whole line
        self.assertTrue(tables.Exist(ZOTABLE.Y_FRM))
        self.assertTrue(tables.CreateDictionaryItem(ZOTABLE.Y_CNTS))

        cans = ZOTABLE.CZomask()
        self.assertEqual(cans.Fill("CA", tables), 1)
        self.assertGreater(cans.GetLen(), 0)
        self.assertEqual(cans.Inspect(0), 0)
        cans.SetNullFlag(1)
        self.assertEqual((cans.GetNullFlag(), cans.Inspect(0)), (1, 1))
        self.assertEqual(cans.Fill("CA", None), 0)

        # A second set aligned to the first stands on the same records.
        other = ZOTABLE.CZotableEx()
        self.assertTrue(other.AlignTable(tables))
        self.assertEqual(other.GetLevelIDs(), (1, 1))

    def test_the_local_directory_is_the_workstations(self):
        self.assertEqual(ZOTABLE.Zo_LocalPath(), os.environ["LOCALDIR"])

    def test_a_handle_keeps_its_table_set_alive(self):
        tables = ZOTABLE.CZotable()
        tables.SetDataId(DATA_ID)
        alive = weakref.ref(tables)
        handle = tables.Handle(ZOTABLE.Y_CANS)
        del tables
        gc.collect()
        self.assertIsNotNone(alive())
        self.assertEqual(alive().Open(handle), 1)
        del handle
        gc.collect()
        self.assertIsNone(alive())


class Texts(unittest.TestCase):
    def test_formula_text_lists_and_the_1023_byte_cut(self):
        formula = ZOTABLE.yformula()
        formula.set("12,0.5,7,1.25")
        self.assertEqual(formula.parse(), ([12, 7], [0.5, 1.25]))
        self.assertEqual(formula.add(3, 2.5, 2, False), 1)
        self.assertEqual(formula.get(), "12,0.5,7,1.25,3,2.5")
        self.assertEqual(formula.resize(1.0, 2.0, 3, False), 1)
        self.assertEqual(formula.parse(), ([12, 7, 3], [1.0, 2.5, 5.0]))
        formula.set("12,abc,7")
        self.assertEqual(formula.count(), -1)
        self.assertEqual(formula.parse(), ([], []))

        # The library keeps the whole text; a script reads at most 1023 bytes of it.
        formula.set(",".join("%d,%d.125" % (i, i) for i in range(1, 201)))
        self.assertEqual(formula.count(), 200)
        self.assertEqual(len(formula.parse()[0]), 200)
        self.assertEqual(len(formula.get()), 1023)
        can = ZOTABLE.Zo_Can()
        can.CanDescr = "x" * 2000
        self.assertEqual(can.CanDescr, "x" * 1023)
        units = ZOTABLE.Zo_Units()
        units.m_sName = "ab\0cd"
        self.assertEqual(units.m_sName, "ab")

    def test_8_bit_texts_cross_byte_for_byte(self):
        base = ZOTABLE.Zo_Base()
        stored = b"Gr\xfcn \x80 \xc3\xa9"  # code-page bytes, then UTF-8
        base.BaseDescr = stored
        seen = base.BaseDescr
        self.assertEqual(seen, "Gr\udcfcn \udc80 \u00e9")
        self.assertEqual(seen.encode("utf-8", "surrogateescape"), stored)
        base.BaseDescr = seen
        self.assertEqual(base.BaseDescr, seen)
        # A cut that splits a multibyte character still reads.
        base.BaseDescr = b"a" * 1022 + "é".encode()
        self.assertEqual(base.BaseDescr, "a" * 1022 + "\udcc3")


class Jobs(unittest.TestCase):
    def test_a_job_text_resolved_resized_and_saved_in_archive_and_history(self):
        job = ZOTABLE.Zo_Formula()
        self.assertEqual(job.ReadPy(os.path.join(FIXTURES, "standard_by_text.job"), DATA_ID), 1)
        self.assertEqual((job.GetPrd(), job.GetSpd()), ("Interior wall paint", "Interior silk"))
        self.assertEqual(job.GetDataId(), "Sample tinting data")
        self.assertEqual(job.GetShlPos(), [-1, -2, -1])
        colour = job.ClrTok()
        self.assertEqual(len(colour), 4)

        # Resized to its can: the 15 kg can the text names.
        can = job.GetBaseAndCan()
        self.assertIsInstance(can, ZOTABLE.Zo_BaseAndCan)
        self.assertEqual((can.CanId, can.Nom_Q, can.CanWeight), (9, 15000.0, 1))
        frame, colour_text = job.GetYFrm()
        self.assertEqual(colour_text, job.GetClr())
        resized = job.GetResizedFrm()
        self.assertEqual((resized.m_Nom_Q0, resized.m_CanWeight0), (15000.0, 1))
        self.assertEqual(resized.count(), frame.count())
        self.assertNotEqual(resized.get(), frame.get())
        self.assertEqual(frame.Resize(can), 1)
        self.assertEqual(frame.get(), resized.get())
        self.assertEqual(job.SetYFrm(resized, None, 1), 1)

        # The archive of the workstation, made from the dictionary, takes the job.
        tables = ZOTABLE.CZotableEx()
        tables.SetDataId(DATA_ID)
        if not tables.Exist(ZOTABLE.Y_ARCHIVE):
            self.assertTrue(tables.Create(ZOTABLE.Y_ARCHIVE))
        self.assertEqual(job.SaveInArchive(tables), 1)
        archive = tables.Handle(ZOTABLE.Y_ARCHIVE)
        self.assertEqual(tables.Open(archive), 1)
        self.assertEqual(tables.First(archive), 1)
        saved = ZOTABLE.Zo_Frm()
        self.assertEqual(saved.Read(tables, ZOTABLE.Y_ARCHIVE), 1)
        self.assertEqual(saved.parse(), resized.parse())
        tables.CloseAll()

        # The history: one more record, the one zotool lists last.
        before = history()
        shop = ZOTABLE.Zo_ShopData()
        shop.m_Shop1 = "Paint & Co"
        self.assertEqual(ZOTABLE.hformula_SaveInHistory(False, job, shop, None, 0.0), 1)
        after = history()
        self.assertEqual(len(after), len(before) + 1)
        last = after[-1]
        self.assertEqual((last["product"], last["subproduct"], last["colour_id"], last["can"]), (1, 2, 1, "9"))
        self.assertEqual(last["formula"], resized.get())
        self.assertEqual(last["quantity"], 15000)
        # Nothing is saved for a missing job.
        self.assertEqual(ZOTABLE.hformula_SaveInHistory(False, None, None, None, 0.0), 0)
        self.assertEqual(len(history()), len(after))

    def test_job_values_cross_as_lists_and_tuples(self):
        job = ZOTABLE.HFormula()
        path = os.path.join(FIXTURES, "manual_weight.job")
        self.assertEqual(job.ReadPy(path, 0), 1)
        refl = [0.05 + 0.01 * i for i in range(16)]
        got_refl, xyz = job.GetX02()
        self.assertEqual(len(got_refl), 16)
        for a, b in zip(got_refl, refl):
            self.assertAlmostEqual(a, b)
        self.assertEqual(xyz, [20.5, 21.75, 30.0])
        self.assertEqual(job.GetX10()[1], [20.6, 21.8, 30.1])
        self.assertEqual(job.SetX02([0.5] * 16, [1.0, 2.0, 3.0]), 1)
        self.assertEqual(job.GetX02(), ([0.5] * 16, [1.0, 2.0, 3.0]))
        with self.assertRaises(TypeError):  # the binding's own argument check: 16 and 3 values
            job.SetX02([0.5] * 15, [1.0, 2.0, 3.0])

        self.assertEqual(job.GetShlPos(), [4, 1, -3])
        self.assertEqual(job.ClrTok(), ["ZT 240", "Denim", "Deep", "My comment"])
        self.assertEqual((job.GetFormulaSource(), job.SetFormulaSource(ZOTABLE.HF_SOURCE_CUSTOM)), (2, 2))
        self.assertIs(type(job.GetFormulaSource()), int)

        shop = ZOTABLE.Zo_ShopData()
        self.assertEqual(job.UpdateShopData(shop), 1)
        self.assertEqual((shop.m_Shop1, shop.m_PcId, shop.m_Nprog, shop.m_UserName), ("Paint & Co", "PC7", 42, "Ann"))
        units = ZOTABLE.Zo_Units()
        self.assertEqual(job.UpdateUnits(units), 1)
        self.assertEqual((units.m_bWeightMode, units.m_dUnit, units.m_dFraction), (1, 1.0, 1000.0))
        substrate = ZOTABLE.Zo_Substrate()
        self.assertIs(job.GetSub(substrate), substrate)
        self.assertEqual((job.GetSub(), substrate.GetID()), (3, 3))
        custom, name, values = substrate.GetCustomBackColor()
        self.assertEqual((custom, name, len(values)), (True, "Oak", 16))

        # Written for scripts and read back, the values stay.
        copy_path = os.path.join(WORK.name, "copy.job")
        self.assertEqual(job.WritePy(copy_path, None), 1)
        again = ZOTABLE.HFormula()
        self.assertEqual(again.ReadPy(copy_path, 0), 1)
        self.assertEqual((again.GetX02(), again.ClrTok(), again.GetShlPos()),
                         (job.GetX02(), job.ClrTok(), job.GetShlPos()))

        # Missing objects give the neutral value; the library is not called.
        self.assertEqual([job.UpdateShopData(None), job.UpdateUnits(None), job.Frieze(None), job.SetClr(None, 1)],
                         [0, 0, 0, 0])
        self.assertIsNone(job.GetSub(None))
        self.assertEqual(job.ClrTok(), ["ZT 240", "Denim", "Deep", "My comment"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
