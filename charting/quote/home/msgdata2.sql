-- Message texts of the quote board's screen and pages (written UTF-8 here,
-- stored in the Japanese code page by the build, after the shell's texts).
insert into message values
  ('MQTT_COL_SETTLEMENT_PRICE', '清算値'),
  ('MQTT_DAT_NEW_PAGENAME', 'ページ%d'),
  ('MQTT_MENU_NEWPAGE', '新規ページ'),
  ('MQTI_PAGE_RESITRCT', 'ページは%d個まで開くことができます。'),
  ('MQTI_INVALID_NAME', 'ページ名を入力してください。'),
  ('MQTI_FAIL_RENAME', 'ページ名を変更できません。'),
  ('MQTI_INVALID_WORKSPACE', 'ワークスペースのページ情報が正しくありません。'),
  ('MQTQ_CONFIRM_DELETE', 'ページ「%s」を削除しますか？'),
  ('MQTQ_CONFIRM_DELETEALL', 'ページのすべての行を削除しますか？'),
  ('MQTT_ERR_QUERY_HISTORY', 'データサーバーに接続していないため、データを取得できません。');
