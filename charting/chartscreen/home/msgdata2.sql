-- Message texts of the chart screen (written UTF-8 here, stored in the
-- Japanese code page by the build, after the shell's texts).
insert into message values
  ('MCTT_RBTNMENU_SYMBOLPROPERTY', '通貨ペアの設定'),
  ('MCTT_PROPERTY_INDICATOR', 'インジケータの設定'),
  ('MCTT_PROPERTY_SYSTEM', 'ストラテジーの設定'),
  ('MCTT_DAT_SETCHARTSTYLE', 'チャートスタイル'),
  ('MCTT_DAT_CHARTTEMPLATE', '指標テンプレート'),
  ('MCTT_APPLY_INSERTSYMBOL', '通貨ペアの追加'),
  ('MCTT_APPLY_INDICATOR', 'インジケータの追加'),
  ('MCTT_APPLY_SYSTEMTRADING_APPLY', 'ストラテジーの適用'),
  ('MCTT_MNU_SAVECHTTEMPLATE', '指標テンプレートの保存'),
  ('MCTT_MNU_APPLYCHTTEMPLATE', '指標テンプレートの適用'),
  ('MCTW_NOTYETLOGINED', 'まだログインしていません。'),
  ('MCME_HISTDATA_ERROR2', '過去データを取得できませんでした。'),
  ('MCTT_SIGNALEXECERROR', 'ストラテジー %s の実行中にエラーが発生しました。'),
  ('MCTT_SYMBOL_ERROR', '通貨ペアエラー'),
  ('MCTW_SYMBOLNOMONTHLY', 'この通貨ペアには月足・年足がありません。'),
  ('MCTW_SYMBOLNOWEEKLY', 'この通貨ペアには週足がありません。'),
  ('MCTW_SYMBOLNODAILY', 'この通貨ペアには日足がありません。'),
  ('MCTW_SYMBOLNOMINUTE', 'この通貨ペアには分足がありません。'),
  ('MCTW_SYMBOLNOTICK', 'この通貨ペアにはティック足がありません。'),
  ('MCTW_SYMBOLNOSECOND', 'この通貨ペアには秒足がありません。');
