#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "EngineFixture.h"

namespace {

using ux::Held;
using ux::QueryAs;

// A layout read from the children of `xml`'s root.
IUXDataFormats* Layout(const std::string& xml) {
  CComXML doc;
  EXPECT_EQ(doc.parse(xml.c_str()), 1) << xml;
  IUXDataFormats* layout = ux::NewDataFormats();
  ux::LoadLayout(layout, doc.getRoot(), [](IUXDataFormats*) -> IUXDataBasis* { return ux::NewDataFormat(); });
  return layout;
}

LONG Offset(IUXDataBasis* b) {
  LONG offset = -1;
  b->get_DataOffset(&offset);
  return offset;
}

TEST(DataLayout, ItemsFollowEachOtherAndBlocksStartAtTheRunningOffset) {
  Held<IUXDataFormats> layout(Layout(
      "<response><item name=\"A\" type=\"INT\" len=\"4\"/><item name=\"B\" type=\"integer\" len=\"8\"/>"
      "<item name=\"C\" len=\"2\"/><item name=\"N\" type=\"int\" len=\"4\"/>"
      "<recordset name=\"rows\" repeat-count=\"N\"><item name=\"R\" type=\"char\" len=\"6\"/></recordset>"
      "<item name=\"after\" len=\"1\"/></response>"));
  LONG count = 0, size = 0;
  layout->get_Count(&count);
  layout->get_Size(&size);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(size, 4 + 8 + 2 + 4 + 6 + 1) << "a block counts once";
  const LONG offsets[] = {0, 4, 12, 14, 18, 18};
  for (LONG i = 0; i < count; ++i) {
    Held<IUXDataBasis> item;
    ASSERT_EQ(layout->GetFormat(i, item.Out()), S_OK);
    EXPECT_EQ(Offset(item.get()), offsets[i]) << "item " << i;
  }
  Held<IUXDataBasis> a, b;
  layout->GetFormat(0, a.Out());
  layout->GetFormat(1, b.Out());
  tagDATATYPE type{};
  Held<IUXDataFormat>(QueryAs<IUXDataFormat>(a.get(), IID_IUXDataFormat))->get_DataType(&type);
  EXPECT_EQ(type, DT_INT) << "type keywords ignore case";
  Held<IUXDataFormat>(QueryAs<IUXDataFormat>(b.get(), IID_IUXDataFormat))->get_DataType(&type);
  EXPECT_EQ(type, 0) << "an unknown keyword is type 0";

  Held<IUXDataBasis> block;
  layout->GetFormat(4, block.Out());
  Held<IUXDataFormats> rows(QueryAs<IUXDataFormats>(block.get(), IID_IUXDataFormats));
  LONG repeat = -1;
  Held<IUXDataFormat> counter;
  rows->GetRepeatCntOffset(&repeat, counter.Out());
  EXPECT_EQ(repeat, 4);
  EXPECT_EQ(ux::ReadText(counter.get(), &IUXDataFormat::get_Name), "N");
}

TEST(DataLayout, ARepeatCountNamingALaterOrCloseFieldGivesNoOffset) {
  struct Case {
    const char* what;
    const char* xml;
    bool counter;
  };
  const Case cases[] = {
      {"named after the block",
       "<r><recordset name=\"b\" repeat-count=\"N\"><item len=\"2\"/></recordset><item name=\"N\" len=\"4\"/></r>",
       false},
      {"unknown name", "<r><item name=\"N\" len=\"4\"/><recordset repeat-count=\"M\"><item len=\"2\"/></recordset></r>",
       false},
      {"names compare with case", "<r><item name=\"N\" len=\"4\"/><recordset repeat-count=\"n\"/></r>", false},
  };
  for (const Case& c : cases) {
    Held<IUXDataFormats> layout(Layout(c.xml));
    LONG count = 0;
    layout->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
      Held<IUXDataBasis> item;
      layout->GetFormat(i, item.Out());
      Held<IUXDataFormats> block(QueryAs<IUXDataFormats>(item.get(), IID_IUXDataFormats));
      if (!block) continue;
      LONG repeat = -1;
      Held<IUXDataFormat> counter;
      block->GetRepeatCntOffset(&repeat, counter.Out());
      EXPECT_EQ(repeat, 0) << c.what;
      EXPECT_EQ(static_cast<bool>(counter), c.counter) << c.what;
    }
  }
}

TEST(DataLayout, CollectionEdges) {
  Held<IUXDataFormats> list(ux::NewDataFormats());
  IUXDataFormat* first = ux::NewDataFormat();
  EXPECT_EQ(list->Insert(0, first), S_FALSE) << "insert into an empty list";
  first->put_DataLen(4);
  EXPECT_EQ(list->Add(first), S_OK);
  IUXDataFormat* second = ux::NewDataFormat();
  second->put_DataLen(3);
  EXPECT_EQ(list->Insert(1, second), S_FALSE) << "insert at Count";
  EXPECT_EQ(list->Insert(0, second), S_OK);
  LONG size = 0;
  list->get_Size(&size);
  EXPECT_EQ(size, 7);
  Held<IUXDataBasis> got;
  EXPECT_EQ(list->GetFormat(-1, got.Out()), S_FALSE);
  EXPECT_EQ(list->GetFormat(2, got.Out()), S_FALSE);
  Held<IUXDataFormat> stranger(ux::NewDataFormat());
  EXPECT_EQ(list->RemoveAt(stranger.get()), S_FALSE);
  EXPECT_EQ(list->RemoveAt(second), S_OK);
  list->get_Size(&size);
  EXPECT_EQ(size, 4);

  ux::TempBSTR price("Price"), lower("price");
  first->put_Name(price);
  EXPECT_EQ(list->GetFormatByName(lower, got.Out()), S_FALSE) << "names compare with case";
  EXPECT_EQ(list->GetFormatByName(price, got.Out()), S_OK);

  Held<IUXDataFormat> copy(ux::NewDataFormat());
  first->put_DataType(DT_FLOAT);
  copy->CopyFormat(first);
  LONG length = 0;
  tagDATATYPE type{};
  copy->get_DataLen(&length);
  copy->get_DataType(&type);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(type, DT_FLOAT);
  EXPECT_EQ(ux::ReadText(copy.get(), &IUXDataFormat::get_Name), "") << "names are not copied";

  Held<IUXDataSpec> spec(ux::NewDataSpec());
  LONG untouched = 77;
  EXPECT_EQ(spec->get_Size(&untouched), S_OK);
  EXPECT_EQ(untouched, 77);
}

TEST(Records, CopiedFieldsPointIntoTheAttachedBuffer) {
  Held<IUXDataFormats> layout(Layout("<r><item len=\"4\"/><item len=\"8\"/><item len=\"2\"/></r>"));
  IUnknown* made = nullptr;
  ASSERT_EQ(CUXDataRecord::Create(&made), S_OK);
  Held<IUXDataRecord> record(QueryAs<IUXDataRecord>(made, IID_IUXDataRecord));
  made->Release();
  // A layout of plain formats copies like a record's.
  Held<IUXDataRecord> asRecord(ux::NewVirtualRecord());
  for (LONG i = 0; i < 3; ++i) {
    Held<IUXDataBasis> item;
    layout->GetFormat(i, item.Out());
    IUXDataRecordField* field = ux::NewRecordField(nullptr);
    field->CopyFormat(Held<IUXDataFormat>(QueryAs<IUXDataFormat>(item.get(), IID_IUXDataFormat)).get());
    asRecord->Add(field);
  }
  ASSERT_EQ(record->CopyRecord(asRecord.get()), S_OK);
  unsigned char* address = nullptr;
  LONG length = 0;
  EXPECT_EQ(record->GetData(0, &address, &length), S_FALSE) << "no buffer attached";
  unsigned char buffer[14] = {};
  record->AttachBuffer(buffer);
  const LONG offsets[] = {0, 4, 12}, lengths[] = {4, 8, 2};
  for (LONG i = 0; i < 3; ++i) {
    ASSERT_EQ(record->GetData(i, &address, &length), S_OK);
    EXPECT_EQ(address, buffer + offsets[i]) << i;
    EXPECT_EQ(length, lengths[i]) << i;
  }
  LONG size = 0;
  record->get_Size(&size);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(record->GetData(3, &address, &length), S_FALSE);

  // A field takes at most its own length and zero-fills the rest.
  Held<IUXDataBasis> first;
  record->GetFormat(0, first.Out());
  Held<IUXDataConsumer> sink(QueryAs<IUXDataConsumer>(first.get(), IID_IUXDataConsumer));
  unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(sink->OnFieldData(nullptr, ten, 10, 0), S_OK);
  EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 5), (std::vector<unsigned char>{1, 2, 3, 4, 0xEE}));
  EXPECT_EQ(sink->OnFieldData(nullptr, ten, 2, 0), S_OK);
  EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 4), (std::vector<unsigned char>{1, 2, 0, 0}));
  EXPECT_EQ(sink->OnFieldData(nullptr, nullptr, 2, 0), S_FALSE);
  record->AttachBuffer(nullptr);
  EXPECT_EQ(sink->OnFieldData(nullptr, ten, 2, 0), S_FALSE) << "no address";
}

TEST(Records, ARecordTellsItsBoundControlsAgainOnClear) {
  IUnknown* made = nullptr;
  CUXDataRecord::Create(&made);
  auto* record = static_cast<CUXDataRecord*>(static_cast<IUXControl*>(made));
  IUXDataRecordField* field = ux::NewRecordField(record);
  field->put_DataLen(3);
  record->Add(field);
  unsigned char buffer[3] = {'a', 'b', 'c'};
  record->AttachBuffer(buffer);
  uxtest::RecordingConsumer bound;
  Held<IUXDataProvider>(QueryAs<IUXDataProvider>(field, IID_IUXDataProvider))->AddConsumer(&bound);
  record->ClearRecord(VARIANT_FALSE);
  EXPECT_EQ(bound.calls, (std::vector<std::string>{"field len=3 flag=0"}));
  EXPECT_EQ(bound.last, "abc");
  record->OnPostUpdateData(UT_RECORD, buffer, 3, 0, nullptr, nullptr);
  EXPECT_EQ(bound.calls.size(), 1u) << "a single record is not announced";
  ux::TempBSTR index("0]");
  IUnknown* sub = nullptr;
  EXPECT_EQ(record->SubQuery(index, &sub), S_OK);
  EXPECT_EQ(sub, static_cast<IUnknown*>(field));
  sub->Release();
  Held<IUXDataProvider>(QueryAs<IUXDataProvider>(field, IID_IUXDataProvider))->RemoveConsumer(&bound);
  made->Release();
}

TEST(Records, TheVirtualRecordPushesTheAttachedRowByTheSourceColumns) {
  CUXDataRecordset* set = uxtest::LoadRecordset(
      "<datarecordset><item type=\"char\" len=\"4\"/><item type=\"int\" len=\"4\"/></datarecordset>");
  Held<IUXDataRecord> row(ux::NewVirtualRecord());
  ASSERT_EQ(row->CopyRecord(set), S_OK);
  uxtest::Bytes rate;
  rate.Text("JPY", 4).Value<int32_t>(42);
  set->AddRecord(rate.data(), rate.size());
  unsigned char* record = nullptr;
  LONG length = 0;
  set->GetRecord(0, &record, &length);
  row->AttachBuffer(record);
  uxtest::RecordingConsumer cell;
  Held<IUXDataBasis> second;
  row->GetFormat(1, second.Out());
  Held<IUXDataProvider>(QueryAs<IUXDataProvider>(second.get(), IID_IUXDataProvider))->AddConsumer(&cell);
  Held<IUXDataConsumer> view(QueryAs<IUXDataConsumer>(row.get(), IID_IUXDataConsumer));
  EXPECT_EQ(view->OnRecordsetData(set, 0, nullptr, 1), S_FALSE);
  EXPECT_EQ(cell.calls, (std::vector<std::string>{"field len=4 flag=1"}));
  EXPECT_EQ(uxtest::FieldValue<int32_t>(reinterpret_cast<const unsigned char*>(cell.last.data()), 0), 42);
  Held<IUXDataProvider>(QueryAs<IUXDataProvider>(second.get(), IID_IUXDataProvider))->RemoveConsumer(&cell);
  set->Release();
}

}  // namespace
