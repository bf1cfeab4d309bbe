"""Tables and indexes exchanged with dBase implementations we did not write.

python3-dbf writes a table that zotool reads field for field; zotool writes tables (with NTX
indexes kept while loading) that python3-dbf and Perl's XBase module read back, and XBase::Index
walks our small indexes (one and two levels deep) in the same order we do.

Runs under /usr/bin/python3 (Debian's interpreter, where python3-dbf lives); needs $ZOTOOL.
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

import dbf

ZOTOOL = os.environ.get("ZOTOOL", "")
PERL = "/usr/bin/perl"

FIELDS = "ID C5, NAME C20, QTY N10.3, BORN D, OK L"


def zotool(*args, stdin=None):
    result = subprocess.run([ZOTOOL, "table", *args], input=stdin, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("zotool %s failed: %s" % (" ".join(args), result.stderr))
    return result.stdout


def dump(path, index=None):
    args = ["dump", path, "--json"] + (["--index", index] if index else [])
    return [json.loads(line) for line in zotool(*args).splitlines()]


def perl(script, *args):
    result = subprocess.run([PERL, "-MXBase", "-MXBase::Index", "-e", script, *args],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("perl failed: " + result.stderr)
    return result.stdout.splitlines()


def sample_rows(count):
    rows = []
    for i in range(count):
        # Ids are a scrambled permutation, right-aligned as the data sets keep them.
        ident = (i * 7919) % count + 1
        rows.append({
            "ID": "%5d" % ident,
            "NAME": "NAME %03d" % (ident % 37),
            "QTY": round((ident - count / 2) * 1.125, 3),
            "BORN": datetime.date(1990 + ident % 30, 1 + ident % 12, 1 + ident % 28) if ident % 5 else None,
            "OK": bool(ident % 2) if ident % 3 else None,
        })
    return rows


@unittest.skipUnless(ZOTOOL and os.path.exists(ZOTOOL), "zotool not built")
class PeerWritesWeRead(unittest.TestCase):
    def test_python_dbf_table_reads_field_for_field(self):
        rows = sample_rows(40)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "PEER.DBF")
            table = dbf.Table(path, "ID C(5); NAME C(20); QTY N(10,3); BORN D; OK L", dbf_type="db3")
            table.open(dbf.READ_WRITE)
            for row in rows:
                table.append({name.lower(): value for name, value in row.items()})
            dbf.delete(table[3])
            table.close()

            ours = dump(path)
            self.assertEqual(len(ours), len(rows))
            for number, (row, record) in enumerate(zip(rows, ours)):
                fields = record["fields"]
                self.assertEqual(record["recno"], number + 1)
                self.assertEqual(record["deleted"], number == 3)
                # python3-dbf stores text left-aligned (it drops leading blanks).
                self.assertEqual(fields["ID"], row["ID"].strip())
                self.assertEqual(fields["NAME"], row["NAME"])
                self.assertAlmostEqual(fields["QTY"], row["QTY"], places=3)
                self.assertEqual(fields["BORN"], row["BORN"].isoformat() if row["BORN"] else None)
                # python3-dbf marks a logical never set with "?", which reads as null.
                self.assertEqual(fields["OK"], row["OK"])


@unittest.skipUnless(ZOTOOL and os.path.exists(ZOTOOL), "zotool not built")
class WeWritePeersRead(unittest.TestCase):
    def load(self, tmp, rows, deleted=()):
        path = os.path.join(tmp, "OURS.DBF")
        lines = []
        for number, row in enumerate(rows):
            values = [row["ID"], row["NAME"], "%.3f" % row["QTY"],
                      row["BORN"].strftime("%Y%m%d") if row["BORN"] else "",
                      {True: "T", False: "F", None: ""}[row["OK"]]]
            lines.append(("*\t" if number in deleted else "") + "\t".join(values))
        zotool("load", path, "--fields", FIELDS,
               "--index", os.path.join(tmp, "OURS_ID.NTX") + ":ID",
               "--index", os.path.join(tmp, "OURS_NM.NTX") + ":NAME+ID",
               stdin="\n".join(lines) + "\n")
        return path

    def test_python_dbf_reads_our_table(self):
        rows = sample_rows(25)
        with tempfile.TemporaryDirectory() as tmp:
            path = self.load(tmp, rows, deleted={2})
            table = dbf.Table(path)
            table.open(dbf.READ_ONLY)
            self.assertEqual(len(table), len(rows))
            for number, (row, record) in enumerate(zip(rows, table)):
                self.assertEqual(record.id, row["ID"])
                self.assertEqual(record.name.rstrip(), row["NAME"])
                self.assertAlmostEqual(record.qty, row["QTY"], places=3)
                self.assertEqual(record.born if record.born else None, row["BORN"])
                self.assertEqual(record.ok, row["OK"])
                self.assertEqual(dbf.is_deleted(record), number == 2)
            table.close()

    def test_perl_xbase_reads_our_table(self):
        rows = sample_rows(25)
        with tempfile.TemporaryDirectory() as tmp:
            path = self.load(tmp, rows, deleted={4})
            lines = perl('my $t = XBase->new(shift) or die XBase->errstr;'
                         'for my $i (0 .. $t->last_record) {'
                         '  my @r = $t->get_record($i); print join("|", map { defined $_ ? $_ : "" } @r), "\\n" }',
                         path)
            self.assertEqual(len(lines), len(rows))
            for number, (row, line) in enumerate(zip(rows, lines)):
                deleted, ident, name, qty, born, ok = line.split("|")
                self.assertEqual(deleted, "1" if number == 4 else "0")
                self.assertEqual(ident, row["ID"])
                self.assertEqual(name.rstrip(), row["NAME"])
                self.assertAlmostEqual(float(qty), row["QTY"], places=3)
                self.assertEqual(born, row["BORN"].strftime("%Y%m%d") if row["BORN"] else "")
                self.assertEqual(ok, {True: "1", False: "0", None: ""}[row["OK"]])

    def test_perl_xbase_index_walks_our_small_indexes_in_our_order(self):
        # The loader keeps both indexes record by record (page splits, not a bulk build).
        # 30 records fit one page per index; 300 make two levels of both (5- and 25-byte keys).
        for count in (30, 300):
            with self.subTest(records=count), tempfile.TemporaryDirectory() as tmp:
                path = self.load(tmp, sample_rows(count))
                for index in ("OURS_ID.NTX", "OURS_NM.NTX"):
                    ntx = os.path.join(tmp, index)
                    ours = [record["recno"] for record in dump(path, ntx)]
                    self.assertEqual(len(ours), count)
                    walked = perl('my $i = XBase::Index->new(shift, "type" => "C") or die XBase->errstr; $i->prepare_select;'
                                  'while (my ($k, $v) = $i->fetch) { print "$v\\n" }', ntx)
                    self.assertEqual([int(v) for v in walked], ours, index)
                verify = subprocess.run([ZOTOOL, "table", "verify", path, "--indexes-beside"],
                                        capture_output=True, text=True)
                self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)


@unittest.skipUnless(ZOTOOL and os.path.exists(ZOTOOL), "zotool not built")
class TableCommands(unittest.TestCase):
    """zotool table verify / reindex / pack / info on tables written by the loader."""

    def load(self, directory, rows, deleted=()):
        os.makedirs(directory, exist_ok=True)
        lines = [("*\t" if n in deleted else "") + "\t".join([row["ID"], row["NAME"]])
                 for n, row in enumerate(rows)]
        path = os.path.join(directory, "T.DBF")
        zotool("load", path, "--fields", "ID C5, NAME C20",
               "--index", os.path.join(directory, "T_ID.NTX") + ":ID",
               "--index", os.path.join(directory, "T_NAME.NTX") + ":NAME+ID",
               stdin="\n".join(lines) + "\n")
        return path

    def test_verify_finds_a_foreign_index_and_reindex_repairs_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = self.load(os.path.join(tmp, "a"), sample_rows(50))
            self.load(os.path.join(tmp, "b"), sample_rows(60))
            os.replace(os.path.join(tmp, "b", "T_NAME.NTX"), os.path.join(tmp, "a", "T_NAME.NTX"))
            verify = subprocess.run([ZOTOOL, "table", "verify", path, "--indexes-beside"],
                                    capture_output=True, text=True)
            self.assertEqual(verify.returncode, 1)
            self.assertIn("WRONG T_NAME.NTX", verify.stdout)
            self.assertIn("ok    T_ID.NTX: 50 entries", verify.stdout)
            zotool("reindex", path, "--index", os.path.join(tmp, "a", "T_NAME.NTX"))
            zotool("verify", path, "--indexes-beside")

    def test_pack_removes_deleted_records_and_keeps_the_indexes_right(self):
        with tempfile.TemporaryDirectory() as tmp:
            rows = sample_rows(40)
            path = self.load(tmp, rows, deleted={0, 7, 39})
            out = zotool("pack", path, "--indexes-beside")
            self.assertIn("pack: removed 3 records of T.DBF, 37 left; rebuilt 2 indexes", out)
            ids = [r["fields"]["ID"] for r in dump(path)]
            self.assertEqual(ids, [row["ID"] for n, row in enumerate(rows) if n not in (0, 7, 39)])
            zotool("verify", path, "--indexes-beside")
            by_id = [r["fields"]["ID"] for r in dump(path, os.path.join(tmp, "T_ID.NTX"))]
            self.assertEqual(by_id, sorted(ids))

    def test_info_shows_structure_and_index_keys(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = self.load(tmp, sample_rows(3))
            info = zotool("info", path, "--indexes-beside")
            self.assertIn("records        3", info)
            self.assertRegex(info, r"1  ID +C +5  0")
            self.assertIn('T_NAME.NTX     key "NAME+ID" (25 bytes)', info)


if __name__ == "__main__":
    unittest.main(verbosity=2)
