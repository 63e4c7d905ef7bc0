-- Message texts of the strategy property library (written UTF-8 here, stored
-- in the Japanese code page by the build, after the shell's texts).
insert into message values
  ('MSBU_ON', 'ON'),
  ('MSBU_OFF', 'OFF'),
  ('MSBU_NAME', '名前'),
  ('MSBU_STATUS', '状態'),
  ('MSBU_LE', '買建'),
  ('MSBU_LX', '転売'),
  ('MSBU_SE', '売建'),
  ('MSBU_SX', '買戻'),
  ('MSBU_NOTVERIFIED', '未検証'),
  ('MSBU_VERIFIED', '検証'),
  ('MSBU_MENUSYSTEM', 'ストラテジー'),
  ('MSBU_PERTRADE', '1取引あたり'),
  ('MSBU_PERCONTACT', '1枚あたり'),
  ('MSBU_SETTINGS', '表示設定'),
  ('MSBU_NONE', 'なし'),
  ('MSBM_NOSELSTR', '項目が選択されていません。'),
  ('MSBM_PERIODMAX', '分析の分数は %d 以下で指定してください。'),
  ('MSBM_SOUNDPATHLONG', 'サウンドファイルのパスが長すぎます（%d バイトまで）。'),
  ('MEEM_ENTERNAME', '名前を入力してください。'),
  ('MEEM_EXIST', '「%s」はすでに存在します。');
