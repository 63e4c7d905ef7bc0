-- Message texts of the user symbol list screen (written UTF-8 here, stored in the Japanese code page by the build).
insert into message values
  ('RAZU_TITLE_SYMBOLLIST', 'お気に入り通貨ペア'),
  ('RAZU_USER_SYMBOLLIST', 'ユーザーリスト'),
  ('RAZU_TITLE_NEWLIST', 'お気に入り通貨ペア追加'),
  ('RAZU_TITLE_RENAMELIST', '通貨ペアリスト名を変更'),
  ('RAZU_INVALID_CODE', '通貨ペアが見つかりません。'),
  ('MQTI_INPUT_NAME', '名前を入力してください。'),
  ('MQTI_SAME_NAME', '同じ名前が既にあります。'),
  ('MQTQ_CONFIRM_DELETE', 'リスト「%s」を削除しますか?'),
  ('MQTI_FAIL_DELETEFILE', 'ファイルを削除できませんでした。'),
  ('MQTI_FAIL_RENAME', '名前を変更できませんでした。'),
  ('MQTI_FAIL_FILELOAD', 'ファイルを読み込めませんでした。');
