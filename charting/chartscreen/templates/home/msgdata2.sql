-- Texts of the indicator-template dialogs and the Ichimoku panel of the chart screen.
insert into message values
  ('MCTT_TYPE2', '種類'),
  ('MCTT_DAT_TYPE', '種類'),
  ('MCTT_DAT_TEMPLATENAME', 'テンプレート名'),
  ('MCTT_DAT_MODIFIEDTIME', '更新日時'),
  ('MCTT_TABLABEL_SIGNAL', 'シグナル'),
  ('MCTI_EXISTTEMPLATENAME', '同じ名前のテンプレートがあります。別の名前を入力してください。'),
  ('MCTI_NOCHANGETEMPLATENAME', '名前が変更されていません。'),
  ('MCTW_EMPTYTEMPLATENAME', 'テンプレート名を入力してください。'),
  ('MCTW_BADTEMPLATENAME', 'テンプレート名に使えない文字が含まれています。'),
  ('MCTT_INDITEMPLATE_EXIST', 'テンプレート %s は既にあります。上書きしますか？'),
  ('MCTW_TEMPLATESAVEFAILED', 'テンプレート %s を保存できませんでした。'),
  ('MCTT_DAT_APPLYEQUALVALUE', '対等数値追加'),
  ('MCTT_DAT_REMOVEEQUALVALUE', '対等数値終了'),
  ('MCTI_TWOPOINT', 'チャート上で 2 点をクリックしてください。'),
  ('MCTI_THREEPOINT', 'チャート上で 3 点をクリックしてください。'),
  ('MCTI_MUSTILMOKHILOBASE', '先に高点低点と基準点を選択してください。');
